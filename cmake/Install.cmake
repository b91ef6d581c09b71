# What `cmake --install` puts under its prefix, and the Debian package that cpack makes of it:
# the two programs, their manual pages, their bash completions, the copyright file and the
# changelog.
include(GNUInstallDirs)

# Who answers for the package, as Debian's Maintainer field and the changelog name them; a
# packager gives their own with -DTARVOLIN_MAINTAINER="Name <address>".
set(TARVOLIN_MAINTAINER "The Tarvolin developers <developers@tarvolin.example.org>"
    CACHE STRING "The package's maintainer, as a name and an address in angle brackets")
set(TARVOLIN_COPYRIGHT "2026 The Tarvolin developers")
# The date of this version, in seconds since 1970: the manual pages and the changelog carry it,
# so that the same sources always make the same files.
set(TARVOLIN_RELEASE_EPOCH 1798675200)
set(ENV{SOURCE_DATE_EPOCH} ${TARVOLIN_RELEASE_EPOCH})
string(TIMESTAMP TARVOLIN_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP TARVOLIN_RELEASE_DATE_RFC5322 "%a, %d %b %Y %H:%M:%S +0000" UTC)
unset(ENV{SOURCE_DATE_EPOCH})

# The licence's text after its title and copyright line, as a copyright file holds it: each line
# indented by one blank, an empty line as " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " TARVOLIN_LICENSE_TEXT " ${licence}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)

# Manual pages and the changelog go compressed, as Debian wants them; gzip -n leaves out the name
# and time, so that the same text always gives the same bytes.
function(tarvolin_gzip source target)
  execute_process(COMMAND gzip -9 -n -c ${source} OUTPUT_FILE ${target} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
endfunction()

set(packaged ${CMAKE_BINARY_DIR}/packaged)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/copyright.in ${packaged}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${packaged}/changelog @ONLY)
tarvolin_gzip(${packaged}/changelog ${packaged}/changelog.gz)
foreach(page tarvolin tarvolin-stats)
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.1.in ${packaged}/${page}.1 @ONLY)
  tarvolin_gzip(${packaged}/${page}.1 ${packaged}/${page}.1.gz)
endforeach()

# Installing builds nothing, so that cpack, which installs before it packs, takes seconds: what
# is installed must have been built. A build of one program alone (the Quick start's) is refused
# before anything is copied, with the command that builds both.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(CODE "
  foreach(program \"$<TARGET_FILE:tarvolin>\" \"$<TARGET_FILE:tarvolin-stats>\")
    if(NOT EXISTS \"\${program}\")
      message(FATAL_ERROR \"\${program} is not built, and nothing was installed; build both \"
                          \"programs first: cmake --build ${CMAKE_BINARY_DIR} --target tarvolin \"
                          \"tarvolin-stats\")
    endif()
  endforeach()")

install(TARGETS tarvolin tarvolin-stats RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Stripped for the package, sections that only name the compiler go too, as Debian's own
# packages have them.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program tarvolin tarvolin-stats)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

foreach(page tarvolin tarvolin-stats)
  install(FILES ${packaged}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # bash-completion loads a command's completion on first use from this folder, by its name.
  install(FILES ${CMAKE_SOURCE_DIR}/completions/${page}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endforeach()
install(FILES ${packaged}/copyright ${packaged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME tarvolin)
set(CPACK_PACKAGE_VENDOR "The Tarvolin developers")
set(CPACK_PACKAGE_CONTACT "${TARVOLIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two species of ants on a walled map, live in the terminal")
# Debian shows the description in lines of at most 80 characters, a blank before each.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tarvolin is a turn-based artificial-life simulation: two species of ants\n"
    "live, eat, mate and fight on a walled grid of 79 x 49 cells, drawn live on a\n"
    "text screen of 80 x 50. Every turn is logged; headless runs and experiments\n"
    "of many seeds run without a terminal, and tarvolin-stats turns the logs into\n"
    "tables and charts.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
find_program(TARVOLIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARVOLIN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  tarvolin_report_missing(dpkg-shlibdeps dpkg-dev
                          "the Debian package does not name the libraries it depends on")
endif()
# A package links nothing of the system's in: cpack refuses a build that has the run-time
# libraries linked in, before it packs anything, and names the preset that loads them.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackRuntimeCheck.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} @ONLY CONTENT [[
if("@TARVOLIN_LINKED_RUNTIME@" STREQUAL "ON")
  message(FATAL_ERROR "this build has the run-time libraries linked in, which a Debian package "
                      "must load from the system instead; make the package from the package "
                      "preset: cmake --preset package && cmake --build --preset package")
endif()
]])
include(CPack)
