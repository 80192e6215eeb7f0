# libFuzzer harness over the skin file container, the LZMA decoder and the
# theme parser. Built only with clang; scripts/fuzz.sh makes such a build
# (build/fuzz) and runs it.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT WIN32)
  # The kit's sources are compiled again here so that libFuzzer sees their
  # branches (the pelk_kit library itself is built without instrumentation).
  get_target_property(_sdk_sources pelk_lzma_dec SOURCES)
  get_target_property(_sdk_includes pelk_lzma_dec INCLUDE_DIRECTORIES)
  pelk_fuzz_target(kit_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/kit_fuzz.cpp
            ${PROJECT_SOURCE_DIR}/kit/src/container.cpp
            ${PROJECT_SOURCE_DIR}/kit/src/theme.cpp
            ${_sdk_sources}
    INCLUDES ${PROJECT_SOURCE_DIR}/kit/include ${_sdk_includes}
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus
    MAX_LEN 65536)
endif()
