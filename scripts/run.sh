#!/usr/bin/env bash
# Sets up, builds and starts the program under Wine. With no display it runs
# the program on an Xvfb of its own (scripts/screenshot.sh), saves a
# screenshot of the window to build/screenshot.png and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

if ! { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
  shot="$PWD/build/screenshot.png"
  PELK_NO_BUILD=1 bash scripts/screenshot.sh "$shot"
  echo "No display: the program ran on Xvfb; screenshot saved to $shot"
  exit 0
fi

source scripts/wine-env.sh
exe="$PWD/build/$PELK_PRESET/src/frame/PelkAssist.exe"
pelk_begin
echo "Starting $exe on $DISPLAY"
# Wine takes this shell's place: nothing is left for the end step to undo but
# what the program itself leaves, as with any program started from a shell.
trap - EXIT
exec "$PELK_WINE" "$exe"
