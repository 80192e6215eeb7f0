# Skin kit tests: container, decoder, theme parser, packer round trips,
# every carried skin and the contrast of its colours.
add_executable(kit_tests ${CMAKE_CURRENT_LIST_DIR}/kit_test.cpp ${CMAKE_CURRENT_LIST_DIR}/theme_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/theme_contrast_test.cpp)
target_link_libraries(kit_tests PRIVATE pelk_kit pelk_skin_pack GTest::gtest GTest::gtest_main)
target_compile_definitions(kit_tests PRIVATE
  PELK_SKIN_COUNT=${PELK_SKIN_COUNT}
  PELK_SKIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}/resources/skins"
  PELK_SKIN_PACKED_DIR="${CMAKE_BINARY_DIR}/skins")
add_dependencies(kit_tests pelk_skins)
pelk_warnings(kit_tests)
gtest_discover_tests(kit_tests DISCOVERY_TIMEOUT 30)
