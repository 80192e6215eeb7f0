# libFuzzer harness over the core's text rules (speed box number, target
# reference, title cut). Built only with clang, like the kit's harness.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT WIN32)
  add_executable(core_fuzz
    ${CMAKE_CURRENT_LIST_DIR}/core_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/src/core/text.cpp
    ${PROJECT_SOURCE_DIR}/src/keys/key_dispatch.cpp
    ${PROJECT_SOURCE_DIR}/src/capture/capture.cpp)
  target_include_directories(core_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(core_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -g -O1)
  target_link_options(core_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  set(_core_work ${CMAKE_CURRENT_BINARY_DIR}/core_fuzz_corpus)
  file(MAKE_DIRECTORY ${_core_work})
  add_test(NAME core_fuzz
    COMMAND core_fuzz -max_total_time=20 -timeout=10 -rss_limit_mb=2048 -max_len=4096
            ${_core_work} ${CMAKE_CURRENT_LIST_DIR}/corpus-core)
  set_tests_properties(core_fuzz PROPERTIES TIMEOUT 120 LABELS fuzz)
endif()
