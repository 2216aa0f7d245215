# Treasure-map drawing tests, for include() from this folder's CMakeLists.txt.
# One ctest case runs them all: the 26 drawings are planned and drawn once per process.
add_executable(maps_tests ${CMAKE_CURRENT_LIST_DIR}/maps_test.cpp)
target_link_libraries(maps_tests PRIVATE atlasgen_lib codec Qt6::Gui GTest::gtest)
target_include_directories(maps_tests PRIVATE ${CMAKE_SOURCE_DIR})
add_test(NAME maps_tests COMMAND maps_tests)
set_tests_properties(maps_tests PROPERTIES LABELS world ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 900)
