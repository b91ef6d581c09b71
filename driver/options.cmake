# The command line, a library of its own so that it is tested without the simulation.
add_library(tarvolin_options STATIC ${CMAKE_CURRENT_LIST_DIR}/options.cpp
            ${CMAKE_CURRENT_LIST_DIR}/seed_list.cpp)
target_compile_definitions(tarvolin_options PRIVATE TARVOLIN_VERSION="${PROJECT_VERSION}")

add_executable(options_test ${CMAKE_CURRENT_LIST_DIR}/options_test.cpp)
target_link_libraries(options_test PRIVATE tarvolin_options GTest::gtest_main)
gtest_discover_tests(options_test)
