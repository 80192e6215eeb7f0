# Cross toolchain: 64-bit Windows builds of the same sources (for machines that cannot run 32-bit code) built on Linux with MinGW-w64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triple x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-gcc.cmake)
