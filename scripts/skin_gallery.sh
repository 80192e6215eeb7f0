#!/usr/bin/env bash
# Makes docs/skins.png: the main window in a few of the carried skins, side by
# side. Usage: bash scripts/skin_gallery.sh [skin numbers...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >/dev/null
bash scripts/build.sh >/dev/null
source scripts/wine-env.sh
skins=("$@")
[ ${#skins[@]} -gt 0 ] || skins=(11 3 20 26 31 7)
title='Pelk怪物世界辅助 V1.2 官方正式版'
exe="$PWD/build/$PELK_PRESET/src/frame/PelkSkinPreview.exe"
pelk_begin
# ImageMagick's default font is not installed; the CJK font from set-up is.
label_font=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei')
work=$(mktemp -d)
pelk_on_end "rm -rf '$work'"
shots=()
for n in "${skins[@]}"; do
  mkdir -p "$work/$n"
  cp "$exe" "$work/$n/"
  (cd "$work/$n" && exec "$PELK_WINE" ./PelkSkinPreview.exe "$n") >/dev/null 2>&1 &
  pid=$!
  geometry=$(pelk_window_geometry "$title")
  sleep 3
  if [ -n "$geometry" ]; then
    # The lower part holds every kind of control; the browser pane is blank here.
    import -window root -crop "$geometry" +repage "$work/full-$n.png"
    convert "$work/full-$n.png" -gravity south -crop 0x240+0+0 +repage -resize 50% \
      -gravity north -background white -splice 0x18 -font "$label_font" -pointsize 13 \
      -annotate +0+2 "skin $n" "$work/shot-$n.png"
    shots+=("$work/shot-$n.png")
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
mkdir -p docs
convert "${shots[@]}" -append docs/skins.png
echo "skin gallery: docs/skins.png (${skins[*]})"
