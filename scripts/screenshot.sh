#!/usr/bin/env bash
# Makes the README's screenshot: builds the program, starts it under Wine on
# an Xvfb display of its own (nothing else on it, a known size), waits until
# the main window is drawn, captures the screen with ImageMagick and cuts out
# the window. Usage: bash scripts/screenshot.sh [output.png]
#   PELK_NO_BUILD=1 ...   use the build that is there (scripts/run.sh has just made it)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${PELK_NO_BUILD:-}" ]; then
  bash scripts/setup.sh
  bash scripts/build.sh
fi
source scripts/wine-env.sh

out=${1:-docs/screenshot.png}
title='Pelk怪物世界辅助 V1.2 官方正式版'
exe="$PWD/build/$PELK_PRESET/src/frame/PelkAssist.exe"
mkdir -p "$(dirname "$out")"

pelk_begin --own-display

# The program runs in a folder of its own, so that what it writes beside
# itself stays out of the build tree.
run_dir=$(mktemp -d)
pelk_on_end "rm -rf '$run_dir'"
cp "$exe" "$run_dir/"
(cd "$run_dir" && exec "$PELK_WINE" ./PelkAssist.exe) >/dev/null 2>&1 &
pelk_track $!

# Under the emulator on a busy machine the first window can take a minute.
geometry=$(pelk_window_geometry "$title" 120)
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
