# The command line, a library of its own so that it is tested without the simulation.
add_library(tarvolin_options STATIC ${CMAKE_CURRENT_LIST_DIR}/options.cpp
            ${CMAKE_CURRENT_LIST_DIR}/rules_file.cpp)
target_compile_definitions(tarvolin_options PRIVATE TARVOLIN_VERSION="${PROJECT_VERSION}")
target_link_libraries(tarvolin_options PUBLIC tarvolin_rules tarvolin_seed_list tarvolin_shown_name)

tarvolin_add_gtest(options_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/options_test.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/rules_options_test.cpp
                   LIBRARIES tarvolin_options)
