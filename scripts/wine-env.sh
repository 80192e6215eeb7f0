# Sourced by the run and test scripts: the project's own Wine prefix, display
# and locale. Usage: source scripts/wine-env.sh [build-dir]
#
# The program is a 32-bit Windows program, and 32-bit Wine runs it: natively
# where the kernel runs i386 code, otherwise under the user-mode emulator
# (scripts/emulation.sh says how). Only where neither is possible are the same
# sources built for x86-64 and run under 64-bit Wine. PELK_WINE_ARCH says which
# build runs, PELK_WINE_ROUTE how: native, emulated or 64-bit.

_pelk_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export PELK_ROOT="$_pelk_root"
export PELK_BUILD="${PELK_BUILD:-$_pelk_root/build}"
source "$_pelk_root/scripts/emulation.sh"

if [ -z "${PELK_WINE_ARCH:-}" ]; then
  if pelk_can_run_32bit; then
    PELK_WINE_ARCH=win32 PELK_WINE_ROUTE=native
  elif pelk_qemu_ready && pelk_private_binfmt_possible; then
    PELK_WINE_ARCH=win32 PELK_WINE_ROUTE=emulated
  else
    PELK_WINE_ARCH=win64 PELK_WINE_ROUTE=64-bit
  fi
elif [ -z "${PELK_WINE_ROUTE:-}" ]; then
  # Asked for a build by name (the benchmarks ask for a native one).
  if [ "$PELK_WINE_ARCH" = win64 ]; then PELK_WINE_ROUTE=64-bit
  elif pelk_can_run_32bit; then PELK_WINE_ROUTE=native
  else PELK_WINE_ROUTE=emulated; fi
fi
export PELK_WINE_ARCH PELK_WINE_ROUTE
export WINEARCH="$PELK_WINE_ARCH"
export WINEPREFIX="${PELK_WINEPREFIX:-$PELK_BUILD/wineprefix-$PELK_WINE_ARCH}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Gecko or Mono prompt: the browser pane runs without Gecko here. With
# mshtml off the browser control still makes its HTTP requests (nothing renders).
# No winedbg: a crash ends the process with its exception code instead of
# starting the debugger, which under the emulator hangs instead of reporting.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mshtml=d;mscoree=d;winemenubuilder.exe=d;winedbg.exe=d}"
# A shell that started before setup.sh made the locale looked for glibc's
# locale archive then and remembers it missing, so bash warns "setlocale:
# cannot change locale" here although the locale now exists; the programs it
# starts load the locale afresh and get it. Only that warning is silenced: a
# locale that really is missing is told below in a line of our own.
{ export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8; } 2>/dev/null
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  echo "wine-env: the zh_CN.UTF-8 locale is missing (run scripts/setup.sh); Chinese texts will not show right" >&2
fi
case "$PELK_WINE_ROUTE" in
  64-bit)   PELK_WINE=/usr/lib/wine/wine64; PELK_PRESET=win64 ;;
  emulated) PELK_WINE="$_pelk_root/scripts/wine32-emulated.sh"; PELK_PRESET=win32 ;;
  *)        PELK_WINE=/usr/lib/wine/wine; PELK_PRESET=win32 ;;
esac
[ -x "$PELK_WINE" ] || PELK_WINE=$(command -v wine)
PELK_WINESERVER=/usr/lib/wine/wineserver
[ -x "$PELK_WINESERVER" ] || PELK_WINESERVER=$(command -v wineserver)
export PELK_WINE PELK_PRESET PELK_WINESERVER

# The wineserver runs where the programs run (the emulator's namespace, if any).
pelk_wineserver() {
  pelk_emulated "$PELK_WINESERVER" "$@"
}

# The machine a Windows program is built for, read from its PE header.
pelk_pe_machine() {
  local offset machine
  offset=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$offset" ] || { echo "unreadable"; return; }
  machine=$(od -An -tx2 -j$((offset + 4)) -N2 "$1" | tr -d ' ')
  case "$machine" in
    014c) echo "i686, PE machine 0x14c" ;;
    8664) echo "x86-64, PE machine 0x8664" ;;
    *)    echo "PE machine 0x$machine" ;;
  esac
}

# One line on what runs the end-to-end tests and why.
pelk_route_note() {
  case "$PELK_WINE_ROUTE" in
    native)   echo "32-bit Wine, natively" ;;
    emulated) echo "32-bit Wine under $("$PELK_QEMU_I386" --version | head -n 1 | sed 's/ (.*//') (this kernel runs no 32-bit code)" ;;
    64-bit)   echo "64-bit Wine running the 64-bit build: this kernel runs no 32-bit code and the emulator is not available" ;;
  esac
}

# Starts Xvfb when there is no display; PELK_XVFB_PID is set when we did.
# The display is remembered beside the prefix, so every Wine process of one
# build (the tray, the program, the tests) shares the same screen. The screen
# is large enough for the main window at 144 DPI (about 1510 x 1160), which the
# end-to-end tests show there. Other sessions on the same machine may run
# displays of their own: only a number that is free (no socket, no lock) is
# taken, and the Xvfb started here must be the one that answers.
pelk_ensure_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local memo="$PELK_BUILD/.xvfb-display-$PELK_WINE_ARCH" shown= pid=
  # The memo names the display and the Xvfb that serves it: a number freed
  # and taken since by another session's Xvfb is not ours to share.
  [ -f "$memo" ] && read -r shown pid <"$memo"
  if [ -n "$pid" ] && [[ "$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")" == "Xvfb $shown "* ]] &&
     DISPLAY=$shown xdpyinfo >/dev/null 2>&1; then
    export DISPLAY=$shown
    return 0
  fi
  local n i
  for n in $(seq 97 160); do
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then continue; fi
    # -noreset: the screen keeps its root properties when the last client goes.
    setsid Xvfb ":$n" -screen 0 1920x1440x24 -nolisten tcp -noreset >/dev/null 2>&1 </dev/null &
    PELK_XVFB_PID=$!
    export DISPLAY=":$n"
    for i in $(seq 1 50); do
      if ! kill -0 "$PELK_XVFB_PID" 2>/dev/null; then break; fi  # lost the race for :$n
      if xdpyinfo >/dev/null 2>&1; then
        # A desktop session loads its resource database at log-in; without
        # one, Xlib reads ~/.Xdefaults again on every lookup, and the cursor
        # library looks up on every pixmap Wine makes: thousands of file
        # opens per window shown, which no Windows system has.
        xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xcursor.theme: default" 2>/dev/null || true
        mkdir -p "$PELK_BUILD"
        echo "$DISPLAY $PELK_XVFB_PID" > "$memo"
        return 0
      fi
      sleep 0.1
    done
    kill "$PELK_XVFB_PID" 2>/dev/null || true
    unset PELK_XVFB_PID DISPLAY
  done
  echo "wine-env: Xvfb did not start" >&2
  return 1
}

# The shared begin and end of a script that runs Wine programs.
#   pelk_begin [--own-display]
# gives the script a display (an Xvfb when there is none; with --own-display
# a new Xvfb of its own whatever display there is, so nothing else gets into
# its pictures), the emulator's namespace where 32-bit Wine needs one, and
# the prefix; and an EXIT trap, pelk_end, that undoes what the script
# started: the programs named with pelk_track, the wineserver, the emulator's
# holder and the Xvfb, if this script started them, then the steps named
# with pelk_on_end (temporary folders, say).
# Every step is tried; the status says whether all of them worked.
pelk_begin() {
  local ok=0
  [ "${1:-}" = --own-display ] && unset DISPLAY
  trap pelk_end EXIT
  pelk_ensure_display || ok=1
  pelk_emulated true || ok=1
  pelk_ensure_prefix
  return $ok
}

_pelk_tracked=()
_pelk_end_steps=()
# Programs the script started, ended by pelk_end.
pelk_track() {
  _pelk_tracked+=("$@")
}
# A command for pelk_end to run last; usable before pelk_begin.
pelk_on_end() {
  _pelk_end_steps+=("$1")
  trap pelk_end EXIT
}
# Ends what the script started (see pelk_begin); safe to call twice. The
# script's exit status stays its own.
pelk_end() {
  local rc=$? p step
  trap - EXIT
  for p in "${_pelk_tracked[@]}"; do kill "$p" 2>/dev/null || true; done
  _pelk_tracked=()
  pelk_wineserver -k 2>/dev/null || true
  pelk_stop_emulation
  if [ -n "${PELK_XVFB_PID:-}" ]; then kill "$PELK_XVFB_PID" 2>/dev/null || true; fi
  unset PELK_XVFB_PID
  for step in "${_pelk_end_steps[@]}"; do eval "$step" || true; done
  _pelk_end_steps=()
  return $rc
}

# Creates the prefix once: windows drawn by Wine itself (no 2 s hide delay
# without a window manager), Song and Kai faces mapped to installed CJK fonts
# (宋体 to the stand-in below).
pelk_ensure_prefix() {
  # A wineserver that outlives each program keeps explorer (the tray) and the
  # prefix warm between test programs; it leaves a minute after the last one.
  pelk_wineserver -p60 </dev/null >/dev/null 2>&1 || true
  pelk_prefix_fonts
  if [ -f "$WINEPREFIX/.pelk-ready" ]; then pelk_song_replacement; return 0; fi
  mkdir -p "$(dirname "$WINEPREFIX")"
  "$PELK_WINE" wineboot -i >/dev/null 2>&1 || true
  "$PELK_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  "$PELK_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v '楷体_GB2312' /d 'AR PL UKai CN' /f >/dev/null 2>&1
  "$PELK_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'KaiTi_GB2312' /d 'AR PL UKai CN' /f >/dev/null 2>&1
  "$PELK_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Microsoft YaHei' /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
  pelk_wineserver -w 2>/dev/null
  pelk_prefix_fonts
  touch "$WINEPREFIX/.pelk-ready"
  pelk_song_replacement
}

# 宋体 (SimSun) is drawn with the prefix's own copy of AR PL UMing that keeps
# the font's embedded bitmaps at small sizes (scripts/song_standin.py says
# why), so 9-point text is black and crisp as on Windows. Set once per
# prefix; a prefix made when 宋体 went to plain UMing is moved over too.
pelk_song_replacement() {
  [ -f "$WINEPREFIX/.pelk-song" ] && return 0
  [ -f "$WINEPREFIX/drive_c/windows/Fonts/pelk-song.ttf" ] || return 0
  local face
  for face in '宋体' 'SimSun'; do
    "$PELK_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d 'Pelk Song' /f >/dev/null 2>&1 || return 0
  done
  pelk_wineserver -w 2>/dev/null
  touch "$WINEPREFIX/.pelk-song"
}

# Wine draws the caption buttons with glyphs of its own Marlett font (from
# fonts-wine); Debian's Wine only finds it in the prefix's Fonts folder.
# Without it the buttons show letters. Checked on every run, so a prefix made
# before fonts-wine was installed gets it too.
pelk_prefix_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" f
  [ -d "$fonts" ] || return 0
  for f in /usr/share/wine/fonts/marlett.ttf; do
    [ -f "$f" ] && [ ! -e "$fonts/$(basename "$f")" ] && cp "$f" "$fonts/"
  done
  # The stand-in for 宋体, made again when its source or its maker changes.
  local uming=/usr/share/fonts/truetype/arphic/uming.ttc maker="$_pelk_root/scripts/song_standin.py"
  if [ -f "$uming" ] && { [ ! "$fonts/pelk-song.ttf" -nt "$uming" ] || [ ! "$fonts/pelk-song.ttf" -nt "$maker" ]; }; then
    python3 "$maker" "$uming" "$fonts/pelk-song.ttf" || echo "wine-env: the stand-in for 宋体 could not be made" >&2
  fi
  return 0
}

# Prints the X geometry (WxH+X+Y) of the first window titled $1 once it shows,
# waiting up to $2 seconds (20 by default); prints nothing if it never does.
# Wine draws the frame itself (no window manager), so this is the whole
# window, caption included.
pelk_window_geometry() {
  local geometry= _
  for _ in $(seq 1 $((${2:-20} * 5))); do
    geometry=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -n 1 || true)
    [ -n "$geometry" ] && break
    sleep 0.2
  done
  echo "$geometry"
}
