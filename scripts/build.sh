#!/usr/bin/env bash
# Builds everything: the host tools and unit tests, the 32-bit program, and
# (where this machine cannot run 32-bit code) the 64-bit build Wine runs here.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh

build() {
  local preset=$1
  echo "== build: $preset"
  cmake --preset "$preset" >"build/configure-$preset.log" 2>&1 || { cat "build/configure-$preset.log"; return 1; }
  cmake --build --preset "$preset"
}

mkdir -p build
build host      # host tools (the skin packer) come first: the Windows builds use them
build win32     # the program as shipped: one 32-bit .exe
if [ "$PELK_PRESET" != win32 ]; then
  build "$PELK_PRESET"
fi
