#!/usr/bin/env bash
# Builds the libFuzzer harnesses (skin kit, core text rules) with clang in build/fuzz and runs
# it for a bounded time through ctest. Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/fuzz" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build/fuzz" --target kit_fuzz core_fuzz
ctest --test-dir "$root/build/fuzz" -L fuzz --output-on-failure "$@"
