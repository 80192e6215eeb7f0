# Second compiler: clang targeting 32-bit Windows, with MinGW-w64's headers,
# GCC's libstdc++ (posix thread model, with winpthread linked in statically) and GNU ld.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(_triple i686-w64-mingw32)
set(_gcc /usr/lib/gcc/${_triple}/12-posix)
find_program(CMAKE_C_COMPILER NAMES clang REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES clang++ REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${_triple})
set(CMAKE_CXX_COMPILER_TARGET ${_triple})
set(CMAKE_SYSROOT /usr/${_triple})
set(CMAKE_CXX_FLAGS_INIT "-isystem ${_gcc}/include/c++ -isystem ${_gcc}/include/c++/${_triple}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=bfd -L${_gcc}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=bfd -L${_gcc}")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
# The driver lists libstdc++, libgcc_eh and (with the stack protector) libssp
# after everything we add, yet they need winpthread and the C runtime: one
# group lets the linker resolve them in any order.
set(CMAKE_CXX_STANDARD_LIBRARIES "-Wl,--start-group -lmingw32 -lstdc++ -lgcc -lgcc_eh -lpthread -lssp -lmoldname -lmingwex -lmsvcrt -lkernel32 -Wl,--end-group" CACHE STRING "" FORCE)
