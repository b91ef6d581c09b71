# What `cmake --install` puts under its prefix, and the Debian package that cpack makes of it:
# the two programs, their manual pages and their bash completions.
include(GNUInstallDirs)

install(TARGETS tarvolin tarvolin-stats RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(page tarvolin tarvolin-stats)
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # bash-completion loads a command's completion on first use from this folder, by its name.
  install(FILES ${CMAKE_SOURCE_DIR}/completions/${page}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endforeach()

set(CPACK_PACKAGE_NAME tarvolin)
set(CPACK_PACKAGE_VENDOR "Tarvolin developers")
set(CPACK_PACKAGE_CONTACT "Tarvolin developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two species of ants on a walled map, live in the terminal")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tarvolin is a turn-based artificial-life simulation: two species of ants live, eat, mate\n"
    "and fight on a walled grid of 79 x 49 cells, drawn live on a colour text screen of 80 x 50.\n"
    "Every turn is logged; tarvolin-stats turns the log into a table and a chart.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
find_program(TARVOLIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARVOLIN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  tarvolin_report_missing(dpkg-shlibdeps dpkg-dev
                          "the Debian package does not name the libraries it depends on")
endif()
include(CPack)
