# Loads the built kit library by full path and checks what it does to real
# windows. Needs the DLL target from kit/ (Windows builds only).
if(TARGET pelk_skinh_el)
  # A well-packed file whose text is not a theme, so the DLL's theme check
  # (not its container check) is what refuses it.
  set(_bad_theme ${CMAKE_CURRENT_BINARY_DIR}/not_a_theme.she)
  if(CMAKE_CROSSCOMPILING)
    set(_packer "${PELK_HOST_TOOLS_DIR}/skin_packer")
  else()
    set(_packer "$<TARGET_FILE:skin_packer>")
  endif()
  add_custom_command(
    OUTPUT ${_bad_theme}
    COMMAND ${_packer} --raw ${CMAKE_CURRENT_LIST_DIR}/not_a_theme.txt ${_bad_theme}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/not_a_theme.txt
    VERBATIM)
  add_custom_target(kit_smoke_data ALL DEPENDS ${_bad_theme})

  add_executable(kit_smoke ${CMAKE_CURRENT_LIST_DIR}/kit_smoke.cpp)
  target_link_libraries(kit_smoke PRIVATE pelk_kit gtest comctl32 gdi32 user32)
  target_compile_definitions(kit_smoke PRIVATE UNICODE _UNICODE NOMINMAX)
  target_link_options(kit_smoke PRIVATE -static -municode)
  add_dependencies(kit_smoke pelk_skinh_el pelk_skins kit_smoke_data)
  pelk_warnings(kit_smoke)

  # Wine sees the Linux file system as drive Z:.
  if(CMAKE_CROSSCOMPILING)
    set(_drive "Z:")
  else()
    set(_drive "")
  endif()
  list(GET PELK_SKIN_FILES 10 _skin11)
  list(GET PELK_SKIN_FILES 19 _skin20)
  add_test(NAME kit_smoke
    COMMAND kit_smoke
      "${_drive}$<TARGET_FILE:pelk_skinh_el>"
      "${_drive}${_skin11}" "${_drive}${PROJECT_SOURCE_DIR}/resources/skins/11.theme"
      "${_drive}${_skin20}" "${_drive}${PROJECT_SOURCE_DIR}/resources/skins/20.theme"
      "${_drive}${_bad_theme}")
  set_tests_properties(kit_smoke PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE
    FAIL_REGULAR_EXPRESSION "Running 0 tests|\\[  SKIPPED \\]")

  # Every control kind in every skin, painted by the kit's checked build.
  add_executable(kit_gdi_check ${CMAKE_CURRENT_LIST_DIR}/kit_gdi_check.cpp)
  target_link_libraries(kit_gdi_check PRIVATE comctl32 gdi32 user32)
  target_compile_definitions(kit_gdi_check PRIVATE UNICODE _UNICODE NOMINMAX PELK_SKIN_COUNT=${PELK_SKIN_COUNT})
  target_link_options(kit_gdi_check PRIVATE -static -municode)
  add_dependencies(kit_gdi_check pelk_skinh_el_checked pelk_skins)
  pelk_warnings(kit_gdi_check)
  add_test(NAME kit_gdi_check
    COMMAND kit_gdi_check "${_drive}$<TARGET_FILE:pelk_skinh_el_checked>" "${_drive}${CMAKE_BINARY_DIR}/skins")
  set_tests_properties(kit_gdi_check PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE FAIL_REGULAR_EXPRESSION "FAIL")

  # The frame the kit paints, read from the screen in each state, in a light
  # and a dark skin, with the screen at 96 and at 144 DPI; and the checked
  # kit's count of frame-painting messages handed to the default procedure.
  add_executable(kit_frame ${CMAKE_CURRENT_LIST_DIR}/kit_frame.cpp)
  target_include_directories(kit_frame PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(kit_frame PRIVATE pelk_kit pelk_test_harness)
  target_link_options(kit_frame PRIVATE -static -municode)
  add_dependencies(kit_frame pelk_skinh_el_checked pelk_skins)
  pelk_warnings(kit_frame)
  foreach(_dpi 96 144)
    add_test(NAME kit_frame_${_dpi}
      COMMAND kit_frame "${_drive}$<TARGET_FILE:pelk_skinh_el_checked>" "${_drive}${CMAKE_BINARY_DIR}/skins"
        "${_drive}${PROJECT_SOURCE_DIR}/resources/skins" ${_dpi})
    set_tests_properties(kit_frame_${_dpi} PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE
      FAIL_REGULAR_EXPRESSION "Running 0 tests|\\[  SKIPPED \\]|FAIL ")
  endforeach()
endif()
