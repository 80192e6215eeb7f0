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
pelk_read_facts
pelk_begin
echo "Starting $PELK_PROGRAM_FILE on $DISPLAY"
# In the foreground, as any program started from a shell; when it ends, the
# end step signs this run out of the session (and ends the session if no
# other run is in it).
"$PELK_WINE" "$PELK_PROGRAM_FILE"
