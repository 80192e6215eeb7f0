# Sourced by the run and test scripts: the project's own Wine prefix, display
# and session. Usage: source scripts/wine-env.sh [option...]
#   --native-build       for figures (benchmarks, request counts): a build the
#                        machine runs natively, since timings under the
#                        emulator say nothing about the program; where the
#                        kernel runs no 32-bit code that is the 64-bit build
#   --own-prefix NAME    a prefix and session of the script's own
#                        (build/wine-NAME), for programs that must not meet
#                        the tests' (pictures, traced servers)
# Other words are left alone: a script that sources this file with no words
# hands it its own arguments.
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

_pelk_word=
for _pelk_arg in "$@"; do
  case "$_pelk_word$_pelk_arg" in
    --native-build) pelk_can_run_32bit || export PELK_WINE_ARCH=win64 ;;
    --own-prefix) _pelk_word=--own-prefix= ; continue ;;
    --own-prefix=*) export PELK_BUILD="$_pelk_root/build/wine-${_pelk_arg}" ;;
  esac
  _pelk_word=
done
unset _pelk_word _pelk_arg

if [ -z "${PELK_WINE_ARCH:-}" ]; then
  if pelk_can_run_32bit; then
    PELK_WINE_ARCH=win32 PELK_WINE_ROUTE=native
  elif pelk_qemu_ready && pelk_private_binfmt_possible; then
    PELK_WINE_ARCH=win32 PELK_WINE_ROUTE=emulated
  else
    PELK_WINE_ARCH=win64 PELK_WINE_ROUTE=64-bit
  fi
elif [ -z "${PELK_WINE_ROUTE:-}" ]; then
  # Asked for a build by name (--native-build asks for one).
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
# The locale the program is made for: Wine reports code page 936 in it. Only
# Wine and the tools that read its window names get it (scripts/wine.sh,
# pelk_in_locale); the shell that sources this file keeps its own.
export PELK_LOCALE=zh_CN.UTF-8
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  echo "wine-env: the $PELK_LOCALE locale is missing (run scripts/setup.sh); Chinese texts will not show right" >&2
fi
case "$PELK_WINE_ROUTE" in
  64-bit) PELK_WINE_BIN=/usr/lib/wine/wine64; PELK_PRESET=win64 ;;
  *)      PELK_WINE_BIN=/usr/lib/wine/wine; PELK_PRESET=win32 ;;
esac
[ -x "$PELK_WINE_BIN" ] || PELK_WINE_BIN=$(command -v wine)
PELK_WINE="$_pelk_root/scripts/wine.sh"
PELK_WINESERVER=/usr/lib/wine/wineserver
[ -x "$PELK_WINESERVER" ] || PELK_WINESERVER=$(command -v wineserver)
export PELK_WINE PELK_WINE_BIN PELK_PRESET PELK_WINESERVER

# The facts the build sets once (names, files, the window's title and size),
# from build/<preset>/generated/facts.sh, which configuring the preset (this
# build's by default) writes. Read here already when the build is there; a
# script that builds first reads them again after.
pelk_read_facts() {
  local facts="$_pelk_root/build/${1:-$PELK_PRESET}/generated/facts.sh"
  if [ ! -f "$facts" ]; then
    echo "wine-env: $facts is missing: build first (bash scripts/build.sh)" >&2
    return 1
  fi
  source "$facts"
}
# One fact of another preset's build, printed: pelk_fact win64 PELK_PROGRAM_FILE.
pelk_fact() {
  (pelk_read_facts "$1" && printf '%s\n' "${!2}")
}
pelk_read_facts 2>/dev/null || true

# Runs a command in the program's locale (tools that read Wine's window names).
pelk_in_locale() {
  env LANG="$PELK_LOCALE" LC_ALL="$PELK_LOCALE" "$@"
}

# The wineserver runs where the programs run (the emulator's namespace, if any).
pelk_wineserver() {
  pelk_emulated env LANG="$PELK_LOCALE" LC_ALL="$PELK_LOCALE" "$PELK_WINESERVER" "$@"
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

# ---- The session: what the runs of one build share.
# A run is a script between pelk_begin and pelk_end. The runs of one build
# (PELK_BUILD) share its session: the display (an Xvfb started when the first
# of them had none), the emulator's holder and the prefix's wineserver. Each
# run signs in at pelk_begin and out at pelk_end, and the last one out ends
# the session. So no run ends what another still uses (a picture beside a
# test run), and nothing is left running once all of them have ended. A run
# that was killed is counted out when the next one looks.

_pelk_runs="$PELK_BUILD/.wine-runs-$PELK_WINE_ARCH"
_pelk_xvfb_memo="$PELK_BUILD/.xvfb-display-$PELK_WINE_ARCH"

# Signing in and out, and starting or ending what the session shares, happen
# under one lock per build. What starts then and outlives the lock (the Xvfb,
# the emulator's holder) is started without its descriptor (9>&-).
_pelk_lock() {
  mkdir -p "$PELK_BUILD" && exec 9>>"$PELK_BUILD/.wine-session.lock" && flock 9
}
_pelk_unlock() {
  exec 9>&-
}

# The start time of process $1 (clock ticks after boot); fails when it is gone
# or has ended and waits to be reaped. With the process id it names one
# process: an id used again later starts at another time.
_pelk_start_time() {
  local stat fields
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  read -r -a fields <<<"${stat##*) }"
  [ "${fields[0]}" != Z ] && echo "${fields[19]}"
}

# True when another run is signed in; drops the runs that ended unsigned.
_pelk_others_signed_in() {
  local run pid others=1
  for run in "$_pelk_runs"/*; do
    [ -f "$run" ] || continue
    pid=${run##*/}
    if [ "$(_pelk_start_time "$pid")" = "$(cat "$run" 2>/dev/null)" ]; then
      others=0
    else
      rm -f "$run"
    fi
  done
  return $others
}

# Starts an Xvfb on a free display number and exports DISPLAY; sets
# _pelk_xvfb_pid. The screen is large enough for the main window at 144 DPI
# (about 1510 x 1160), which the end-to-end tests show there. Other sessions
# on the same machine may run displays of their own: only a number that is
# free (no socket, no lock) is taken, and the Xvfb started here must be the
# one that answers.
_pelk_start_xvfb() {
  local n i
  for n in $(seq 97 160); do
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then continue; fi
    # -noreset: the screen keeps its root properties when the last client goes.
    setsid Xvfb ":$n" -screen 0 1920x1440x24 -nolisten tcp -noreset >/dev/null 2>&1 </dev/null 9>&- &
    _pelk_xvfb_pid=$!
    export DISPLAY=":$n"
    for i in $(seq 1 50); do
      if ! kill -0 "$_pelk_xvfb_pid" 2>/dev/null; then break; fi  # lost the race for :$n
      if xdpyinfo >/dev/null 2>&1; then
        # A desktop session loads its resource database at log-in; without
        # one, Xlib reads ~/.Xdefaults again on every lookup, and the cursor
        # library looks up on every pixmap Wine makes: thousands of file
        # opens per window shown, which no Windows system has.
        xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xcursor.theme: default" 2>/dev/null || true
        return 0
      fi
      sleep 0.1
    done
    kill "$_pelk_xvfb_pid" 2>/dev/null || true
    unset _pelk_xvfb_pid DISPLAY
  done
  echo "wine-env: Xvfb did not start" >&2
  return 1
}

# The session's display: the caller's, else the Xvfb the session started
# (remembered beside the prefix, with the process that serves it: a number
# freed and taken since by another session's Xvfb is not ours), else a new
# one that the session owns.
_pelk_session_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local shown= pid=
  [ -f "$_pelk_xvfb_memo" ] && read -r shown pid <"$_pelk_xvfb_memo"
  if _pelk_is_session_xvfb "$shown" "$pid" && DISPLAY=$shown xdpyinfo >/dev/null 2>&1; then
    export DISPLAY=$shown
    return 0
  fi
  _pelk_start_xvfb || return 1
  echo "$DISPLAY $_pelk_xvfb_pid" >"$_pelk_xvfb_memo"
}
_pelk_is_session_xvfb() {
  [ -n "$2" ] && [[ "$(tr '\0' ' ' 2>/dev/null <"/proc/$2/cmdline")" == "Xvfb $1 "* ]]
}

# Ends the session; the last run out calls it, with the lock held: the
# prefix's wineserver (and with it every Wine program still on it), the
# emulator's holder and the session's Xvfb.
_pelk_end_session() {
  local shown= pid=
  pelk_wineserver -k 2>/dev/null || true
  pelk_stop_emulation
  [ -f "$_pelk_xvfb_memo" ] && read -r shown pid <"$_pelk_xvfb_memo"
  if _pelk_is_session_xvfb "$shown" "$pid"; then kill "$pid" 2>/dev/null || true; fi
  rm -f "$_pelk_xvfb_memo"
}

# The shared begin and end of a script that runs Wine programs.
#   pelk_begin [--own-display]
# signs the script in to the session (see above) and gives it a display (the
# session's; with --own-display a new Xvfb of its own whatever display there
# is, so nothing else gets into its pictures), the emulator's namespace where
# 32-bit Wine needs one, and the prefix; and an EXIT trap, pelk_end, that ends
# what the script started: the programs named with pelk_track, by process,
# and its own display; then signs it out, ending the session if it was the
# last run in it; then runs the steps named with pelk_on_end (temporary
# folders, say). Every step is tried; the status says whether all worked.
pelk_begin() {
  local ok=0
  trap pelk_end EXIT
  _pelk_lock || return 1
  mkdir -p "$_pelk_runs"
  _pelk_start_time "$BASHPID" >"$_pelk_runs/$BASHPID"
  _pelk_signed_in=$BASHPID
  if [ "${1:-}" = --own-display ]; then
    if _pelk_start_xvfb; then _pelk_own_xvfb=$_pelk_xvfb_pid; else ok=1; fi
  else
    _pelk_session_display || ok=1
  fi
  pelk_in_emulation || pelk_ensure_emulation || ok=1
  _pelk_unlock
  pelk_ensure_prefix
  return $ok
}

_pelk_tracked=()
_pelk_end_steps=()
# Programs the script started (process ids of its own children), ended by
# pelk_end.
pelk_track() {
  _pelk_tracked+=("$@")
}
# A command and its arguments for pelk_end to run last; usable before
# pelk_begin. Kept as words, never as a string to evaluate.
pelk_on_end() {
  _pelk_end_steps+=("$#" "$@")
  trap pelk_end EXIT
}
# Ends processes of the script's own: asks them to end, then kills whatever
# is still there after five seconds, and reaps them; they are tracked no more.
pelk_stop() {
  local p left=("$@") kept=() _
  [ $# -gt 0 ] || return 0
  for p in "${_pelk_tracked[@]}"; do
    [[ " $* " == *" $p "* ]] || kept+=("$p")
  done
  _pelk_tracked=("${kept[@]}")
  kill "$@" 2>/dev/null || true
  for _ in $(seq 1 50); do
    left=()
    for p in "$@"; do _pelk_start_time "$p" >/dev/null && left+=("$p"); done
    [ ${#left[@]} -gt 0 ] || break
    sleep 0.1
  done
  [ ${#left[@]} -eq 0 ] || kill -KILL "${left[@]}" 2>/dev/null || true
  # A process ended by a signal reports it; that is no failure here.
  for p in "$@"; do wait "$p" 2>/dev/null || true; done
  return 0
}
# Ends what the script started (see pelk_begin); safe to call twice. The
# script's exit status stays its own.
pelk_end() {
  local rc=$? n
  trap - EXIT
  pelk_stop "${_pelk_tracked[@]}"
  _pelk_tracked=()
  if [ -n "${_pelk_signed_in:-}" ] && _pelk_lock; then
    rm -f "$_pelk_runs/$_pelk_signed_in"
    _pelk_others_signed_in || _pelk_end_session
    _pelk_unlock
  fi
  _pelk_signed_in=
  if [ -n "${_pelk_own_xvfb:-}" ]; then pelk_stop "$_pelk_own_xvfb"; fi
  _pelk_own_xvfb=
  set -- "${_pelk_end_steps[@]}"
  _pelk_end_steps=()
  while [ $# -gt 0 ]; do
    n=$1
    shift
    "${@:1:n}" || true
    shift "$n"
  done
  return $rc
}

# Starts a copy of the Windows program $1 (its arguments after it) under Wine,
# from a fresh folder of its own, so that what it writes beside itself stays
# out of the build tree; the program is tracked and the folder goes at the
# end. Sets pelk_program_pid.
pelk_start_program() {
  local exe=$1 dir
  shift
  dir=$(mktemp -d)
  pelk_on_end rm -rf "$dir"
  cp "$exe" "$dir/"
  (cd "$dir" && exec "$PELK_WINE" "./${exe##*/}" "$@") >/dev/null 2>&1 &
  pelk_program_pid=$!
  pelk_track "$pelk_program_pid"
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
  pelk_window_geometry_matching "\"$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$1")\"" "${2:-20}"
}
# The same for the first window whose name matches the extended regular
# expression $1 (xwininfo shows names in quotes).
pelk_window_geometry_matching() {
  local geometry= _
  for _ in $(seq 1 $((${2:-20} * 5))); do
    geometry=$(pelk_in_locale xwininfo -root -tree 2>/dev/null | grep -E "$1" |
      grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -n 1 || true)
    [ -n "$geometry" ] && break
    sleep 0.2
  done
  echo "$geometry"
}
