# The Debian package: `cpack -G DEB` in a build directory (scripts/package) packs whatever the
# project's install() rules install, plus the README as documentation. Included last, after
# every folder has added its install() rules.

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sazbomer)

set(SAZBOMER_PACKAGE_MAINTAINER "Sazbomer developers <dev@sazbomer.local>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME sazbomer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rodaro software s.r.o.")
set(CPACK_PACKAGE_CONTACT ${SAZBOMER_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_INSTALL_DIRECTORY sazbomer)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SAZBOMER_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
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
