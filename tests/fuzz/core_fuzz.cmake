# libFuzzer harness over the core's text rules (speed box number, target
# reference, title cut). Built only with clang, like the kit's harness.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT WIN32)
  pelk_fuzz_target(core_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_fuzz.cpp
            ${PROJECT_SOURCE_DIR}/src/core/text.cpp
            ${PROJECT_SOURCE_DIR}/src/keys/key_dispatch.cpp
            ${PROJECT_SOURCE_DIR}/src/capture/capture.cpp
    INCLUDES ${PROJECT_SOURCE_DIR}/src
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-core
    MAX_LEN 4096)
endif()
