#!/usr/bin/env bash
# Makes docs/skins.png: the whole main window, caption and frame included, in
# a few of the carried skins, two to a row at half size, each under its number.
# Usage: bash scripts/skin_gallery.sh [skin numbers...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >/dev/null
bash scripts/build.sh >/dev/null
skins=("$@")
[ ${#skins[@]} -gt 0 ] || skins=(11 3 20 26 31 7)
source scripts/wine-env.sh --own-prefix pictures
pelk_read_facts
# A display of its own: nothing else on the screen gets into the pictures.
pelk_begin --own-display
# ImageMagick's default font is not installed; the CJK font from set-up is.
label_font=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei')
work=$(mktemp -d)
pelk_on_end rm -rf "$work"
shots=()
for n in "${skins[@]}"; do
  pelk_start_program "$PELK_PREVIEW_FILE" "$n"
  geometry=$(pelk_window_geometry "$PELK_MAIN_WINDOW_TITLE")
  sleep 3
  if [ -n "$geometry" ]; then
    import -window root -crop "$geometry" +repage "$work/full-$n.png"
    convert "$work/full-$n.png" -resize 50% \
      -gravity north -background white -splice 0x18 -font "$label_font" -pointsize 13 \
      -annotate +0+2 "skin $n" -bordercolor white -border 4 "$work/shot-$n.png"
    shots+=("$work/shot-$n.png")
  fi
  pelk_stop "$pelk_program_pid"
done
mkdir -p docs
# Two to a row, the rows stacked.
rows=()
for ((i = 0; i < ${#shots[@]}; i += 2)); do
  convert "${shots[@]:i:2}" -background white +append "$work/row-$i.png"
  rows+=("$work/row-$i.png")
done
convert "${rows[@]}" -background white -append docs/skins.png
echo "skin gallery: docs/skins.png (${skins[*]})"
