# Manual pages and other documents are installed compressed, as Debian wants them: gzip -9n at
# build time, so the header holds no file name and no time and the same text always gives the
# same bytes. With groff at hand, CTest renders each page (CheckManPage.cmake).
include_guard(GLOBAL)

find_program(GZIP_PROGRAM gzip REQUIRED)
find_program(GROFF_PROGRAM groff)

# Compresses `source` into `output` whenever the source changes; the target `name` builds it.
function(sazbomer_gzip name source output)
    add_custom_command(OUTPUT ${output}
                       COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${output}
                       DEPENDS ${source}
                       COMMENT "Compressing ${output}"
                       VERBATIM)
    add_custom_target(${name} ALL DEPENDS ${output})
endfunction()

# Installs the page `page` of this folder (sazbomer.1) compressed into its section's folder.
function(sazbomer_install_man_page page)
    string(REGEX MATCH "[1-9]$" section ${page})
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/${page})
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
    sazbomer_gzip(man_${page} ${source} ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
    if(GROFF_PROGRAM)
        add_test(NAME man_page_${page}
                 COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF_PROGRAM} -DPAGE=${source}
                         -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckManPage.cmake)
    endif()
endfunction()
