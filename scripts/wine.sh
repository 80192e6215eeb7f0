#!/usr/bin/env bash
# Wine as the project runs it; scripts/wine-env.sh names it PELK_WINE. It
# starts the Wine that wine-env.sh chose (PELK_WINE_BIN) in the locale the
# program is made for (PELK_LOCALE: Wine then reports code page 936, as a
# Chinese Windows does), set for Wine alone, so that no caller's locale
# changes. Where the kernel runs no 32-bit code, Wine starts inside the
# namespace where qemu-i386 is registered for i386 files (scripts/emulation.sh).
# It replaces itself with Wine: a caller that stops this process stops Wine.
_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${PELK_WINE_BIN:?run Wine through scripts/wine-env.sh}" "${PELK_LOCALE:?run Wine through scripts/wine-env.sh}"
export PELK_BUILD="${PELK_BUILD:-$_here/../build}"
source "$_here/emulation.sh"
pelk_enter_emulation || exit 1
exec env LANG="$PELK_LOCALE" LC_ALL="$PELK_LOCALE" "${pelk_enter[@]}" "$PELK_WINE_BIN" "$@"
