# The soak runs: thousands of headless turns in process over generated and odd maps, the world
# checked after every turn. Label "soak"; each map and seed is a test of its own, so that ctest
# spreads them over the cores.
tarvolin_add_gtest(soak_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/soak_test.cpp
                   LIBRARIES tarvolin_watch tarvolin_test_support
                   DISCOVER PROPERTIES LABELS soak TIMEOUT 900 DISCOVERY_TIMEOUT 120)
