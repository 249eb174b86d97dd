# The Debian package of the client and its print agent: `./run package` (or cpack in a build
# folder). CPack's DEB generator, because the install rules live in the build already and
# dpkg-shlibdeps gives the dependencies from the program's shared libraries.
include(GNUInstallDirs)

set(RR_PKG_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(RR_PKG_GEN ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${RR_PKG_GEN})

# Debian keeps manual pages and changelogs compressed, without time stamps. The package is native
# (its version has no Debian revision), so its changelog is changelog.gz.
add_custom_command(
  OUTPUT ${RR_PKG_GEN}/riroridi.1.gz
  COMMAND gzip -9nc ${RR_PKG_DIR}/riroridi.1 > ${RR_PKG_GEN}/riroridi.1.gz
  DEPENDS ${RR_PKG_DIR}/riroridi.1
  VERBATIM)
string(TIMESTAMP RR_PKG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${RR_PKG_GEN}/changelog
  "riroridi (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}.\n\n"
  " -- riRoridi developers <packaging@riroridi.example>  ${RR_PKG_DATE}\n")
add_custom_command(
  OUTPUT ${RR_PKG_GEN}/changelog.gz
  COMMAND gzip -9nc ${RR_PKG_GEN}/changelog > ${RR_PKG_GEN}/changelog.gz
  DEPENDS ${RR_PKG_GEN}/changelog
  VERBATIM)
add_custom_target(rr_package_files ALL DEPENDS ${RR_PKG_GEN}/riroridi.1.gz ${RR_PKG_GEN}/changelog.gz)

set(RR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/riroridi)
install(TARGETS riroridi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${RR_PKG_DIR}/riroridi.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${RR_PKG_DIR}/riroridi.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${RR_PKG_GEN}/riroridi.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${RR_PKG_DIR}/riroridi-agent.service DESTINATION lib/systemd/user)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${RR_PKG_DIR}/copyright ${RR_PKG_GEN}/changelog.gz
        DESTINATION ${RR_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME riroridi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "riRoridi")
set(CPACK_PACKAGE_CONTACT "riRoridi developers <packaging@riroridi.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "report archive client and print agent")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "riRoridi is a client for a central report archive and, over the same TCP\n"
    "connection, a print client of the archive's print server. Users browse and\n"
    " read published reports, find text, print them and turn them into PDF and\n"
    " spreadsheet files. The headless print agent prints the server's label, page\n"
    " and line-printer jobs on the machine's CUPS queues, as a systemd user service.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugins (xcb for the window, offscreen for the agent) at run time, where the
# shared-library scan cannot see them, as do the libraries opened on first use below; CUPS prints
# and LibreOffice opens exported spreadsheets.
# The libraries the program opens when first needed: the package that holds each one.
set(RR_PKG_OPENED)
get_property(opened GLOBAL PROPERTY RR_OPENED_LIBRARIES)
foreach(library ${opened})
  execute_process(COMMAND dpkg-query -S ${library} OUTPUT_VARIABLE owner RESULT_VARIABLE failed
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT failed AND owner MATCHES "^([^:,]+)")
    list(APPEND RR_PKG_OPENED ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES RR_PKG_OPENED)
list(PREPEND RR_PKG_OPENED qt6-qpa-plugins)
list(JOIN RR_PKG_OPENED ", " RR_PKG_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${RR_PKG_DEPENDS}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-calc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
