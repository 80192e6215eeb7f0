#!/usr/bin/env bash
# Makes the README's screenshot: builds the program, starts it under Wine on
# an Xvfb display of its own (nothing else on it, a known size) and a prefix
# of its own (the tests' programs never meet it), waits until the main window
# is drawn, captures the screen with ImageMagick and cuts out the window.
# Usage: bash scripts/screenshot.sh [output.png]
#   PELK_NO_BUILD=1 ...   use the build that is there (scripts/run.sh has just made it)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${PELK_NO_BUILD:-}" ]; then
  bash scripts/setup.sh
  bash scripts/build.sh
fi
out=${1:-docs/screenshot.png}
source scripts/wine-env.sh --own-prefix pictures
pelk_read_facts
mkdir -p "$(dirname "$out")"

pelk_begin --own-display
pelk_start_program "$PELK_PROGRAM_FILE"

# Under the emulator on a busy machine the first window can take a minute.
geometry=$(pelk_window_geometry "$PELK_MAIN_WINDOW_TITLE" 120)
if [ -z "$geometry" ]; then
  echo "screenshot: the main window did not appear within two minutes" >&2
  exit 1
fi
# Saved once the units, fonts and skin are drawn: two captures alike a
# second apart, and not a blank one.
last=
for _ in $(seq 1 60); do
  sleep 1
  import -window root -crop "$geometry" +repage "$out"
  now=$(md5sum <"$out")
  [ "$now" = "$last" ] && [ "$(identify -format '%[fx:mean]' "$out")" != 0 ] && break
  last=$now
done
echo "screenshot: $out ($geometry on $DISPLAY)"
