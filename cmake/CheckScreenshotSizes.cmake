# cmake -DMETAINFO=... -DPICTURES=docs -P CheckScreenshotSizes.cmake
# Each screenshot the metainfo lists is in the pictures folder under its name, with the width
# and height the metainfo gives it (software centres lay out the gallery from those).
file(READ "${METAINFO}" metainfo)
string(REGEX MATCHALL "<image type=\"source\" width=\"[0-9]+\" height=\"[0-9]+\">[^<]*" images
       "${metainfo}")
if(NOT images)
    message(FATAL_ERROR "${METAINFO} lists no screenshot")
endif()
foreach(image IN LISTS images)
    string(REGEX MATCH "width=\"([0-9]+)\" height=\"([0-9]+)\">.*/([^/]+)$" _ "${image}")
    set(width ${CMAKE_MATCH_1})
    set(height ${CMAKE_MATCH_2})
    set(picture "${PICTURES}/${CMAKE_MATCH_3}")
    if(NOT EXISTS "${picture}")
        message(FATAL_ERROR "${picture} is listed in the metainfo but does not exist")
    endif()
    # A PNG's IHDR: width and height as 4-byte big-endian numbers at bytes 16 and 20.
    file(READ "${picture}" header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${header}" 0 8 pngWidth)
    string(SUBSTRING "${header}" 8 8 pngHeight)
    math(EXPR pngWidth "0x${pngWidth}")
    math(EXPR pngHeight "0x${pngHeight}")
    if(NOT pngWidth EQUAL width OR NOT pngHeight EQUAL height)
        message(FATAL_ERROR "${picture} is ${pngWidth} × ${pngHeight}; the metainfo says "
                            "${width} × ${height}")
    endif()
endforeach()
