#!/usr/bin/env bash
# Sets up, builds and starts the program under Wine. With no display it starts
# Xvfb, saves a screenshot of the window and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
source scripts/wine-env.sh

exe="$PWD/build/$PELK_PRESET/src/frame/PelkAssist.exe"
had_display=0
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then had_display=1; fi
pelk_ensure_display
pelk_ensure_prefix

if [ "$had_display" = 1 ]; then
  echo "Starting $exe on $DISPLAY"
  exec "$PELK_WINE" "$exe"
fi

shot="$PWD/build/screenshot.png"
"$PELK_WINE" "$exe" >/dev/null 2>&1 &
pid=$!
# Under the emulator on a busy machine the first window can take a minute.
shown=0
for _ in $(seq 1 600); do
  if xwininfo -root -tree 2>/dev/null | grep -q 'Pelk'; then shown=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if [ "$shown" = 1 ]; then
  # Saved once the window is drawn: two screens alike a second apart.
  last=
  for _ in $(seq 1 60); do
    sleep 1
    import -window root "$shot"
    now=$(md5sum <"$shot")
    [ "$now" = "$last" ] && [ "$(identify -format '%[fx:mean]' "$shot")" != 0 ] && break
    last=$now
  done
  echo "No display: the program ran on Xvfb $DISPLAY; screenshot saved to $shot"
else
  echo "run: the main window did not appear within two minutes; no screenshot" >&2
fi
kill "$pid" 2>/dev/null || true
pelk_wineserver -k 2>/dev/null || true
[ -n "${PELK_XVFB_PID:-}" ] && kill "$PELK_XVFB_PID" 2>/dev/null || true
[ "$shown" = 1 ]
