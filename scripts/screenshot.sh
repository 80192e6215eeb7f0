#!/usr/bin/env bash
# Makes the README's screenshot: builds the program, starts it under Wine on
# an Xvfb display of its own (nothing else on it, a known size), waits until
# the main window is drawn, captures the screen with ImageMagick and cuts out
# the window. Usage: bash scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
source scripts/wine-env.sh

out=${1:-docs/screenshot.png}
title='Pelk怪物世界辅助 V1.2 官方正式版'
exe="$PWD/build/$PELK_PRESET/src/frame/PelkAssist.exe"
mkdir -p "$(dirname "$out")"

unset DISPLAY
pelk_ensure_display
pelk_ensure_prefix

# The program runs in a folder of its own, so that what it writes beside
# itself stays out of the build tree.
run_dir=$(mktemp -d)
cp "$exe" "$run_dir/"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "${PELK_XVFB_PID:-}" ] && kill "$PELK_XVFB_PID" 2>/dev/null
  rm -rf "$run_dir"
  return 0
}
trap cleanup EXIT
(cd "$run_dir" && exec "$PELK_WINE" ./PelkAssist.exe) >/dev/null 2>&1 &
pid=$!

geometry=$(pelk_window_geometry "$title")
if [ -z "$geometry" ]; then
  echo "screenshot: the main window did not appear" >&2
  exit 1
fi
sleep 3  # the units, fonts and skin drawn
import -window root -crop "$geometry" +repage "$out"
echo "screenshot: $out ($geometry on $DISPLAY)"
