# Fails when an include runs upwards through the layers or from one window to another.
#   cmake -DROOT=<source folder> -P CheckLayers.cmake
# The layers, bottom up: platform, model, report, bills (the bills input, on the report's words),
# then the front ends ui and cli, then app, which starts them. A folder may include itself and
# what lies below it; a window's files include no other window's header (the chart window is the
# one window the results and bills windows open as their own).
cmake_minimum_required(VERSION 3.22)
set(allowed_platform platform)
set(allowed_model model platform)
set(allowed_report report model platform)
set(allowed_bills bills report model platform)
set(allowed_ui ui bills report model platform)
set(allowed_cli cli bills report model platform)
set(allowed_app app ui cli bills report model platform)
set(windows MainWindow ResultsWindow AboutWindow SettingsWindow BillsWindow)

set(faults "")
foreach(layer platform model report bills ui cli app)
    file(GLOB sources "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
    foreach(source ${sources})
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
        get_filename_component(name "${source}" NAME_WE)
        foreach(line ${includes})
            string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*" "\\1" included "${line}")
            if(NOT included MATCHES "^([a-z]+)/([A-Za-z0-9_]+)\\.h$")
                continue()
            endif()
            set(folder ${CMAKE_MATCH_1})
            set(header ${CMAKE_MATCH_2})
            if(NOT folder IN_LIST allowed_${layer})
                string(APPEND faults "  ${layer}/${name}: #include \"${included}\" runs upwards\n")
            elseif(layer STREQUAL "ui" AND header IN_LIST windows AND name IN_LIST windows
                   AND NOT header STREQUAL name)
                string(APPEND faults "  ui/${name}: #include \"${included}\" reaches another window\n")
            endif()
        endforeach()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "Includes against the layers:\n${faults}")
endif()
message(STATUS "Every include runs downwards")
