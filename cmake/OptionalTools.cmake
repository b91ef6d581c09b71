# Building the programs needs a C++20 compiler, CMake and a build tool, nothing else. Every other
# tool only serves tests, benchmarks or fuzzing: without it those are left out (C++ tests and
# benchmarks, which cannot be built) or registered as skipped (whole-program tests, CTest's skip
# code 77), and configuring names the Debian package that brings it. Each missing tool gives one
# line starting "Tarvolin: missing", which .ci/run looks for.

# A whole-program test that finds its tool gone at run time exits with this code too.
set(TARVOLIN_SKIP_CODE 77)

function(tarvolin_report_missing what package consequence)
  message(STATUS "Tarvolin: missing ${what} (Debian package ${package}): ${consequence}")
endfunction()

# Records whether TOOL is at hand as TARVOLIN_HAVE_<TOOL> and which package brings it as
# TARVOLIN_PACKAGE_<TOOL>, for tarvolin_add_script_test's NEEDS. The variable `found` is true
# when it is at hand.
macro(tarvolin_tool tool found package consequence)
  set(TARVOLIN_PACKAGE_${tool} ${package})
  if(${found})
    set(TARVOLIN_HAVE_${tool} TRUE)
  else()
    set(TARVOLIN_HAVE_${tool} FALSE)
    tarvolin_report_missing(${tool} ${package} "${consequence}")
  endif()
endmacro()

find_package(GTest QUIET)
if(GTest_FOUND)
  include(GoogleTest)
else()
  tarvolin_report_missing(GoogleTest libgtest-dev "the C++ unit tests are left out")
endif()

find_package(benchmark QUIET)
if(NOT benchmark_FOUND)
  tarvolin_report_missing("Google Benchmark" libbenchmark-dev "the benchmarks are left out")
endif()

find_package(Python3 QUIET COMPONENTS Interpreter)
tarvolin_tool(python3 Python3_Interpreter_FOUND python3 "the whole-program tests are skipped")

find_program(TARVOLIN_TMUX tmux)
tarvolin_tool(tmux TARVOLIN_TMUX tmux "the tests in a real terminal are skipped")

find_program(TARVOLIN_RSVG_CONVERT rsvg-convert)
tarvolin_tool(rsvg-convert TARVOLIN_RSVG_CONVERT librsvg2-bin
              "the tests that render a chart are skipped")

# The memory test reads the peak of the program alone from GNU time at this place; the shell's
# own time keyword cannot measure it.
if(EXISTS /usr/bin/time)
  set(TARVOLIN_GNU_TIME TRUE)
endif()
tarvolin_tool(/usr/bin/time TARVOLIN_GNU_TIME time "the peak memory test is skipped")

find_program(TARVOLIN_VALGRIND valgrind)
tarvolin_tool(valgrind TARVOLIN_VALGRIND valgrind
              "the leak test of a build that loads the system's libraries is skipped")

find_program(TARVOLIN_MAN man)
tarvolin_tool(man TARVOLIN_MAN man-db "the test that renders the manual pages is skipped")

find_program(TARVOLIN_DPKG_DEB dpkg-deb)
tarvolin_tool(dpkg-deb TARVOLIN_DPKG_DEB dpkg "the test of the Debian package is skipped")

# The analysis example uses Debian's own Python, with its pandas and matplotlib packages.
set(TARVOLIN_DEBIAN_PYTHON /usr/bin/python3)
execute_process(COMMAND ${TARVOLIN_DEBIAN_PYTHON} -c "import pandas, matplotlib"
                RESULT_VARIABLE pandas_missing OUTPUT_QUIET ERROR_QUIET)
if(NOT pandas_missing)
  set(TARVOLIN_PANDAS TRUE)
endif()
tarvolin_tool(pandas TARVOLIN_PANDAS "python3-pandas and python3-matplotlib"
              "the test of the pandas example is skipped")

find_program(TARVOLIN_LINTIAN lintian)
tarvolin_tool(lintian TARVOLIN_LINTIAN lintian "the test of Debian's checks of the package is skipped")

find_program(TARVOLIN_PARALLEL parallel)
tarvolin_tool(parallel TARVOLIN_PARALLEL parallel
              "the test of the GNU parallel example is skipped")

# The Slurm test runs a controller and a node of its own, which authenticate through munged.
find_program(TARVOLIN_MUNGED munged HINTS /usr/sbin)
tarvolin_tool(munged TARVOLIN_MUNGED munge "the test on a Slurm cluster is skipped")
find_program(TARVOLIN_SLURMCTLD slurmctld HINTS /usr/sbin)
find_program(TARVOLIN_SLURMD slurmd HINTS /usr/sbin)
find_program(TARVOLIN_SBATCH sbatch)
if(TARVOLIN_SLURMCTLD AND TARVOLIN_SLURMD AND TARVOLIN_SBATCH)
  set(TARVOLIN_SLURM TRUE)
endif()
tarvolin_tool(slurm TARVOLIN_SLURM slurm-wlm "the test on a Slurm cluster is skipped")

find_program(TARVOLIN_CLANGXX clang++)
if(NOT TARVOLIN_CLANGXX)
  tarvolin_report_missing(clang++ "clang and libclang-rt-14-dev"
                          "the fuzz preset cannot build the fuzz targets")
endif()

# A C++ test program beside its sources, its tests registered one by one with CTest; left out
# without GoogleTest. Arguments after DISCOVER go to gtest_discover_tests as they are.
function(tarvolin_add_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 gtest "" "" "SOURCES;LIBRARIES;DISCOVER")
  if(NOT GTest_FOUND)
    return()
  endif()
  add_executable(${name} ${gtest_SOURCES})
  target_link_libraries(${name} PRIVATE ${gtest_LIBRARIES} GTest::gtest_main)
  gtest_discover_tests(${name} ${gtest_DISCOVER})
endfunction()

# A whole-program test run by Python: COMMAND is the script and its arguments. Without Python or
# a tool named in NEEDS the test is still listed, and reports itself skipped with what it lacks.
function(tarvolin_add_script_test)
  cmake_parse_arguments(PARSE_ARGV 0 script "" "NAME" "NEEDS;COMMAND")
  set(missing)
  foreach(tool IN ITEMS python3 ${script_NEEDS})
    if(NOT DEFINED TARVOLIN_HAVE_${tool})
      message(FATAL_ERROR "${script_NAME} needs ${tool}, which cmake/OptionalTools.cmake does not know")
    elseif(NOT TARVOLIN_HAVE_${tool})
      list(APPEND missing "${tool} (Debian package ${TARVOLIN_PACKAGE_${tool}})")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " lacking)
    add_test(NAME ${script_NAME}
             COMMAND sh -c "echo \"$1\"; exit ${TARVOLIN_SKIP_CODE}" skip "skipped: needs ${lacking}")
  else()
    add_test(NAME ${script_NAME} COMMAND ${Python3_EXECUTABLE} -B ${script_COMMAND})
  endif()
  set_tests_properties(${script_NAME} PROPERTIES SKIP_RETURN_CODE ${TARVOLIN_SKIP_CODE})
endfunction()

# Every case of a Python test script, each a test named PREFIX followed by the case's name. The
# script names its cases: configuring runs `SCRIPT --list`, whose lines give each case's name
# and the programs it needs beyond NEEDS, and runs again when the script changes. A case runs as
# `SCRIPT CASE ARGS...`; PROPERTIES are set on every case. Without Python the script's cases
# cannot be known: it is then one test, named after the script, that reports itself skipped. A
# script that cannot list its cases is that one test too, failing with what went wrong.
function(tarvolin_add_script_cases)
  cmake_parse_arguments(PARSE_ARGV 0 cases "" "PREFIX;SCRIPT" "ARGS;NEEDS;PROPERTIES")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${cases_SCRIPT}
               ${PROJECT_SOURCE_DIR}/tests/support/harness.py)
  get_filename_component(stem ${cases_SCRIPT} NAME_WE)
  string(REGEX REPLACE "_test$" "" stem ${stem})
  if(TARVOLIN_HAVE_python3)
    execute_process(COMMAND ${Python3_EXECUTABLE} -B ${cases_SCRIPT} --list
                    OUTPUT_VARIABLE listing RESULT_VARIABLE failed ERROR_QUIET)
  endif()
  set(names ${cases_PREFIX}${stem})
  if(NOT TARVOLIN_HAVE_python3)
    tarvolin_add_script_test(NAME ${names} COMMAND ${cases_SCRIPT})
  elseif(failed OR NOT listing)
    message(WARNING "${cases_SCRIPT} --list names no cases")
    add_test(NAME ${names}
             COMMAND sh -c "\"$0\" -B \"$1\" --list; echo \"$1 --list names no cases\"; exit 1"
                     ${Python3_EXECUTABLE} ${cases_SCRIPT})
  else()
    string(STRIP "${listing}" listing)
    string(REPLACE "\n" ";" lines "${listing}")
    set(names)
    foreach(line IN LISTS lines)
      string(REPLACE " " ";" words "${line}")
      list(POP_FRONT words case)
      tarvolin_add_script_test(NAME ${cases_PREFIX}${case} NEEDS ${cases_NEEDS} ${words}
                               COMMAND ${cases_SCRIPT} ${case} ${cases_ARGS})
      list(APPEND names ${cases_PREFIX}${case})
    endforeach()
  endif()
  if(cases_PROPERTIES)
    set_tests_properties(${names} PROPERTIES ${cases_PROPERTIES})
  endif()
endfunction()

# Properties for some cases of scripts, which exist only where Python is at hand to list them.
function(tarvolin_set_case_properties)
  cmake_parse_arguments(PARSE_ARGV 0 cases "" "" "TESTS;PROPERTIES")
  if(TARVOLIN_HAVE_python3)
    set_tests_properties(${cases_TESTS} PROPERTIES ${cases_PROPERTIES})
  endif()
endfunction()
