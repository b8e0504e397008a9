# Renders a manual page as `man` shows it on a UTF-8 terminal, at three widths, and fails on
# any warning of groff (-ww: a line that cannot be adjusted, an unknown macro or escape) and on
# what Czech typography forbids and a reader sees at once: a space before a colon or a comma,
# and a one-letter preposition or conjunction (k, s, v, z, o, u, a, i) left at the end of a
# line (the page binds it to the next word with \~).
# Usage: cmake -DGROFF=/usr/bin/groff -DPAGE=page.1 -P CheckManPage.cmake
set(faults "")
foreach(width 60 80 100)
    execute_process(COMMAND ${GROFF} -k -man -Tutf8 -ww -P-cbou -rLL=${width}n ${PAGE}
                    OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
        string(APPEND faults "groff at ${width} columns (exit ${result}): ${errors}\n")
    endif()
    # One list element per line: the list's own separator and brackets are blanked first.
    string(REGEX REPLACE "[][;]" "_" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    foreach(line IN LISTS lines)
        if(line MATCHES " [:,]")
            string(APPEND faults "a space before a colon or comma at ${width} columns: ${line}\n")
        endif()
        if(line MATCHES "(^| )[ksvzouaiKSVZOUAI]$")
            string(APPEND faults "a one-letter word at a line's end at ${width} columns: ${line}\n")
        endif()
    endforeach()
endforeach()
if(NOT faults STREQUAL "")
    message(FATAL_ERROR "${PAGE}:\n${faults}")
endif()
