# Install rules and the Debian package. The installed executable reads its settings beside
# itself, in /etc/brimlow/ or in the user's configuration folder, and its built-in logon's
# password from the data folder; the demo ships with the documents.
# Debian keeps a package's documents under the package's own (lower-case) name.
set(BRIMLOW_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/brimlow)
set(BRIMLOW_MAINTAINER "Brimlow maintainers <maintainers@users.noreply.c-seed-5db616ee.example>")

install(TARGETS brimlow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS brimlow_core brimlow_ui_module LIBRARY DESTINATION ${BRIMLOW_MODULE_DIR})
install(FILES fontes/frame/BrimlowDefaults.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/brimlow)
install(FILES packaging/brimlow.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/brimlow.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES README.md DESTINATION ${BRIMLOW_DOCDIR})
install(FILES demo/demo.sql DESTINATION ${BRIMLOW_DOCDIR}/demo)
install(DIRECTORY demo/fontes DESTINATION ${BRIMLOW_DOCDIR}/demo)

# The manual page brimlow(1) and the bash completion are filled from the console's command table
# (the one -HELP prints) by a small build tool, so that they never drift from the program.
add_executable(brimlow_manual packaging/GeraManual.cpp)
set_target_properties(brimlow_manual PROPERTIES OUTPUT_NAME brimlow-manual
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
target_link_libraries(brimlow_manual PRIVATE brimlow_core)
find_program(GZIP gzip REQUIRED)
string(TIMESTAMP BRIMLOW_RELEASE_DATE "%Y-%m-%d" UTC)
set(BRIMLOW_MANPAGE ${CMAKE_BINARY_DIR}/packaging/brimlow.1)
set(BRIMLOW_COMPLETION ${CMAKE_BINARY_DIR}/packaging/bash-completion/brimlow)
add_custom_command(
  OUTPUT ${BRIMLOW_MANPAGE}.gz
  COMMAND brimlow_manual man ${PROJECT_SOURCE_DIR}/packaging/brimlow.1.in ${BRIMLOW_MANPAGE} ${BRIMLOW_RELEASE_DATE}
  COMMAND ${GZIP} -9nf ${BRIMLOW_MANPAGE} -c > ${BRIMLOW_MANPAGE}.gz
  DEPENDS brimlow_manual ${PROJECT_SOURCE_DIR}/packaging/brimlow.1.in
  VERBATIM)
add_custom_command(
  OUTPUT ${BRIMLOW_COMPLETION}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/bash-completion
  COMMAND brimlow_manual bash ${PROJECT_SOURCE_DIR}/packaging/brimlow.bash-completion.in ${BRIMLOW_COMPLETION}
  DEPENDS brimlow_manual ${PROJECT_SOURCE_DIR}/packaging/brimlow.bash-completion.in
  VERBATIM)
add_custom_target(brimlow_manual_pages ALL DEPENDS ${BRIMLOW_MANPAGE}.gz ${BRIMLOW_COMPLETION})
install(FILES ${BRIMLOW_MANPAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${BRIMLOW_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The software centre's entry. Its screenshots are the pictures in docs/, published under the
# home page.
set(BRIMLOW_HOMEPAGE "https://c-seed-5db616ee.example/brimlow" CACHE STRING
    "Home page of the program; the screenshots are its docs/ folder")
configure_file(packaging/io.halvorn.brimlow.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/io.halvorn.brimlow.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/io.halvorn.brimlow.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants the copyright and a changelog compressed at the highest level without a time stamp.
string(TIMESTAMP BRIMLOW_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/packaging/changelog -c > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(brimlow_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${BRIMLOW_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brimlow)
set(CPACK_PACKAGE_VENDOR "Halvorn S.A.")
set(CPACK_PACKAGE_CONTACT "${BRIMLOW_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "release tool for the database side of the Tessmar ERP")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "From a catalogue of projects, versions, ordered scripts, change-log\n"
    "entries and repository locations, Brimlow generates for one version the\n"
    "SQL*Plus deployment script with the object files it calls, the PL/SQL\n"
    "change-log script, the release notes and a Liquibase changelog. It runs\n"
    "as a console tool for build jobs and as a desktop application.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugins, and the executable loads libcurl when a network repository
# needs it, libgit2 (with its libssh2) when a Git remote is read, libpq when a catalogue is on a
# PostgreSQL server and libxml2 when a version is checked against the Liquibase schema, so the
# linked libraries do not name them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcurl4, libgit2-1.5, libssh2-1, libpq5, libxml2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sqlite3")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
