#!/usr/bin/env bash
# Builds the host tools and unit tests, the 32-bit program, the build that
# Wine runs here (the same 32-bit one unless 32-bit Wine cannot run at all),
# and any further presets named as arguments.
# Usage: bash scripts/build.sh [preset...]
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
for preset in "$PELK_PRESET" "$@"; do
  case " host win32 " in *" $preset "*) continue ;; esac
  build "$preset"
done
