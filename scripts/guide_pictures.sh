#!/usr/bin/env bash
# Makes the pictures of the Chinese user guide and docs/demo.gif from the
# real program under Wine on an Xvfb display of its own: the main window,
# the crosshair dragged onto a target window (Wine's notepad), the keys
# "ABC" arriving there after 开始, and 停止. The pointer is driven with
# xdotool; X screenshots hold no cursor, so a red ring marks the pointer.
#
#   bash scripts/guide_pictures.sh     writes docs/guide/*.png and docs/demo.gif
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh >/dev/null
bash scripts/build.sh >/dev/null
# A prefix and display of their own: notepad's place is set in the prefix's
# registry, and nothing else on the screen gets into the pictures.
source scripts/wine-env.sh --own-prefix pictures
pelk_read_facts
pelk_begin --own-display

out="$root/docs/guide"
mkdir -p "$out"
work=$(mktemp -d)
pelk_on_end rm -rf "$work"
mkdir -p "$work/frames"

pelk_start_program "$PELK_PROGRAM_FILE"
geometry=$(pelk_window_geometry "$PELK_MAIN_WINDOW_TITLE")
[ -n "$geometry" ] || { echo "guide pictures: the main window did not appear" >&2; exit 1; }
IFS='x+' read -r ww wh wx wy <<<"$geometry"
# The client area's top left on the screen: Wine draws a frame as wide on the
# left, right and bottom edges, and the client area (at 96 DPI) sits at the
# bottom of the window.
edge=$(((ww - PELK_CLIENT_WIDTH) / 2))
cx=$((wx + edge))
cy=$((wy + wh - edge - PELK_CLIENT_HEIGHT))

# Notepad right below the control panel, at a place of our own.
notepad_key='HKCU\Software\Microsoft\Notepad'
nx=$((cx + 420)) ny=$((wy + wh + 12)) nw=560 nh=170
"$PELK_WINE" reg add "$notepad_key" /v iWindowPosX /t REG_DWORD /d "$nx" /f >/dev/null 2>&1
"$PELK_WINE" reg add "$notepad_key" /v iWindowPosY /t REG_DWORD /d "$ny" /f >/dev/null 2>&1
"$PELK_WINE" reg add "$notepad_key" /v iWindowPosDX /t REG_DWORD /d "$nw" /f >/dev/null 2>&1
"$PELK_WINE" reg add "$notepad_key" /v iWindowPosDY /t REG_DWORD /d "$nh" /f >/dev/null 2>&1
"$PELK_WINE" notepad >/dev/null 2>&1 &
pelk_track $!
notepad_geometry=$(pelk_window_geometry_matching '记事本|Notepad')
[ -n "$notepad_geometry" ] || { echo "guide pictures: notepad did not appear" >&2; exit 1; }
IFS='x+' read -r nw nh nx ny <<<"$notepad_geometry"
sleep 3  # units, fonts and skin drawn

# Places in the control panel, from the layout (client coordinates at 96 DPI).
at() { echo "$((cx + $1)) $((cy + $2))"; }
read -r crosshair_x crosshair_y <<<"$(at 555 642)"
read -r keybox_x keybox_y <<<"$(at 252 642)"
read -r start_x start_y <<<"$(at 477 617)"
read -r stop_x stop_y <<<"$(at 476 647)"
target_x=$((nx + nw / 2)) target_y=$((ny + nh / 2 + 10))

# What the pictures show: the control panel and notepad below it.
crop_x=$wx crop_y=$((cy + 540)) crop_w=$ww crop_h=$((ny + nh + 6 - cy - 540))
screen_size=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
convert -size "$screen_size" xc:black -fill white \
  -draw "rectangle $wx,$wy $((wx + ww - 1)),$((wy + wh - 1))" \
  -draw "rectangle $nx,$ny $((nx + nw - 1)),$((ny + nh - 1))" "$work/mask.png"
frame=0
# Saves the screen with the pointer marked; $1 = how long the frame shows (1/100 s).
shot() {
  local x y
  # "x:120 y:340 screen:0 window:4194310"
  read -r x y _ <<<"$(xdotool getmouselocation)"
  x=${x#x:} y=${y#y:}
  import -window root "$work/screen.png"
  # The bare screen is black; a quiet desktop colour around the two windows.
  convert -size "$screen_size" xc:'#c5d0dc' "$work/screen.png" "$work/mask.png" -composite \
    -fill none -stroke '#e0001b' -strokewidth 3 \
    -draw "circle $x,$y $((x + 11)),$y" -stroke white -strokewidth 1 -draw "circle $x,$y $((x + 14)),$y" \
    "$work/marked.png"
  frame=$((frame + 1))
  convert "$work/marked.png" -crop "${crop_w}x${crop_h}+${crop_x}+${crop_y}" +repage \
    "$work/frames/$(printf '%03d' "$frame")-$1.png"
}

# 1. The main window as it starts, active: notepad took the focus when it
# opened, so a click on an empty part of the caption gives it back.
xdotool mousemove $((wx + ww / 2)) $((wy + 10)) click 1
sleep 1
import -window root -crop "$geometry" +repage "$out/main.png"

# 2. The crosshair: press on ＋, drag onto notepad's text area, release.
xdotool mousemove "$crosshair_x" "$crosshair_y"
sleep 0.3
shot 80
xdotool mousedown 1
sleep 0.3
shot 40
for i in 1 2 3 4 5 6; do
  xdotool mousemove $((crosshair_x + (target_x - crosshair_x) * i / 6)) $((crosshair_y + (target_y - crosshair_y) * i / 6))
  sleep 0.25
  shot 25
done
sleep 0.4
shot 120
convert "$work/marked.png" -crop "${crop_w}x${crop_h}+${crop_x}+${crop_y}" +repage "$out/capture.png"
xdotool mouseup 1
sleep 0.3

# 3. The keys: ABC into the key box, 开始, the letters arrive, 停止.
xdotool mousemove "$keybox_x" "$keybox_y" click 1
sleep 0.2
xdotool key End BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 120 ABC
sleep 0.3
shot 100
xdotool mousemove "$start_x" "$start_y" click 1
sleep 0.3
shot 60
# The pointer out of the way while the letters arrive.
xdotool mousemove $((cx + 200)) $((ny + nh / 2))
for i in 1 2 3 4; do
  sleep 0.6
  shot 60
done
convert "$work/marked.png" -crop "${crop_w}x${crop_h}+${crop_x}+${crop_y}" +repage "$out/keys.png"
xdotool mousemove "$stop_x" "$stop_y" click 1
sleep 1.5
shot 250

# The animation: every frame scaled down, one shared palette, only the
# changed part of each frame stored.
frames=()
for f in "$work"/frames/*.png; do
  delay=${f##*-}
  frames+=(-delay "${delay%.png}" "$f")
done
convert "${frames[@]}" -resize 800x -dither None -colors 64 -layers OptimizePlus -loop 0 "$root/docs/demo.gif"
echo "guide pictures: $out/main.png $out/capture.png $out/keys.png docs/demo.gif ($(stat -c %s "$root/docs/demo.gif") bytes)"
