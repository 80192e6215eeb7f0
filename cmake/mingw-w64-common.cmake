# What every MinGW-w64 cross toolchain here shares: the target system, where
# the target's headers and libraries are found, the resource compiler, and
# Wine as the emulator that runs the built tests. The including toolchain
# file sets CMAKE_SYSTEM_PROCESSOR and _triple (e.g. i686-w64-mingw32) first.
set(CMAKE_SYSTEM_NAME Windows)
find_program(CMAKE_RC_COMPILER NAMES ${_triple}-windres REQUIRED)
set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Tests built for Windows run under Wine, inside the project's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
