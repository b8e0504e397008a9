# The Debian package: `cpack -G DEB` in a build directory (scripts/package) packs whatever the
# project's install() rules install, plus the README, the copyright file, the Debian changelog
# and lintian's overrides. Included last, after every folder has added its install() rules.
include(${CMAKE_CURRENT_LIST_DIR}/ManPages.cmake)

# The package's Maintainer field and the signature of its changelog: an address of real form
# (lintian refuses hosts such as .local) that reaches nobody, as the project keeps no mailbox.
set(SAZBOMER_PACKAGE_MAINTAINER "Sazbomer <sazbomer@users.noreply.invalid>")
set(SAZBOMER_PACKAGE_RELEASE 1)
set(SAZBOMER_PACKAGE_VERSION ${PROJECT_VERSION}-${SAZBOMER_PACKAGE_RELEASE})
set(SAZBOMER_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/sazbomer)

# The date of this version's release, as the metainfo's list of releases has it, in the form
# of a Debian changelog (RFC 2822, day of the week included). A version without a release
# there is a mistake the configuration stops at, so the changelog never carries the build's
# time and two builds of one version give the same bytes.
function(sazbomer_release_date metainfo version result)
    string(REPLACE "." "\\." pattern ${version})
    file(STRINGS ${metainfo} release
         REGEX "<release version=\"${pattern}\" date=\"[0-9]+-[0-9]+-[0-9]+\"")
    if(NOT release MATCHES "date=\"([0-9]+)-0?([0-9]+)-0?([0-9]+)\"")
        message(FATAL_ERROR "${metainfo} lists no release ${version} with its date")
    endif()
    set(year ${CMAKE_MATCH_1})
    set(month ${CMAKE_MATCH_2})
    set(day ${CMAKE_MATCH_3})
    # Sakamoto's day of the week: 0 is Sunday.
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    math(EXPR index "${month} - 1")
    list(GET offsets ${index} offset)
    set(y ${year})
    if(month LESS 3)
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    list(GET months ${index} month_name)
    if(day LESS 10)
        set(day 0${day})
    endif()
    set(${result} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/copyright
        DESTINATION ${SAZBOMER_DOC_DIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME sazbomer)

set(CPACK_PACKAGE_NAME sazbomer)
sazbomer_release_date(${SAZBOMER_METAINFO_PATH} ${PROJECT_VERSION} SAZBOMER_RELEASE_DATE_RFC2822)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.Debian.in
               ${PROJECT_BINARY_DIR}/changelog.Debian @ONLY)
sazbomer_gzip(debian_changelog ${PROJECT_BINARY_DIR}/changelog.Debian
              ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.Debian.gz DESTINATION ${SAZBOMER_DOC_DIR})

set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rodaro software s.r.o.")
set(CPACK_PACKAGE_CONTACT ${SAZBOMER_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_INSTALL_DIRECTORY sazbomer)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SAZBOMER_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SAZBOMER_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.rodaro-soft.cz")
# The libraries come from the binaries (dpkg-shlibdeps); the program's font and Qt's own
# translations are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n")
# The C library's own messages (why a file cannot be read) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libc-l10n")
# The first line is the synopsis; CPack indents the rest and turns empty lines into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "price comparison of Czech mobile tariffs / srovnání cen mobilních tarifů
Sazbomer prices your mobile phone usage under 30 tariffs of the Czech
operators Eurotel, Oskar and T-Mobile. Type the minutes you call into each
network in the peak, off-peak and night bands, your WAP minutes and your SMS
count, and the prices appear side by side. Six built-in usage profiles fill
the inputs in one step; the rates of every tariff can be edited and saved.

Sazbomer spočítá, kolik zaplatíte za své provolání u 30 tarifů českých
operátorů Eurotel, Oskar a T-Mobile. Zadejte minuty do jednotlivých sítí
ve špičce, mimo špičku a v nočních hodinách, minuty WAP a počet SMS a ceny
se zobrazí vedle sebe. Šest předdefinovaných profilů vyplní údaje jedním
krokem; sazby všech tarifů lze upravit a uložit.")

include(CPack)
