# The soak runs: thousands of headless turns in process over generated and odd maps, the world
# checked after every turn. Label "soak"; each map and seed is a test of its own, so that ctest
# spreads them over the cores.
add_executable(soak_test ${CMAKE_CURRENT_LIST_DIR}/soak_test.cpp)
target_link_libraries(soak_test PRIVATE tarvolin_driver tarvolin_test_support GTest::gtest_main)
gtest_discover_tests(soak_test PROPERTIES LABELS soak TIMEOUT 900 DISCOVERY_TIMEOUT 120)
