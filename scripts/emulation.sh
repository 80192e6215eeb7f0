# Sourced by setup.sh and wine-env.sh: how this machine runs 32-bit Wine.
#
# The program we ship is 32-bit, and that is the build the end-to-end tests
# run. Where the kernel runs i386 code, Debian's 32-bit Wine runs as it is.
# Some VMs boot with 32-bit emulation disabled in the kernel: i386 ELF files
# fail with "exec format error" and Wine's new WoW64 mode cannot help either
# (the far jump to the 32-bit code segment faults). There 32-bit Wine still
# runs under the user-mode emulator qemu-i386:
#  - qemu-i386 10 from Debian 13's qemu-user (one static binary), fetched by
#    apt through a private configuration so the host's own sources, package
#    state and libc stay untouched; apt checks the archive's signature and
#    the package's hash. Debian 12's own qemu 7.2 works too but spends
#    60-90 s of CPU starting each Wine process.
#  - Wine starts child processes by executing its i386 loader, so i386 ELF
#    files must reach qemu through binfmt_misc. Instead of registering it for
#    the whole machine, one long-lived "holder" process gets a user and mount
#    namespace of its own (kernel 6.7 or later) with a fresh binfmt_misc in
#    which qemu-i386 is registered (flags F: the interpreter is opened now, so
#    it works in any mount namespace; P: argv[0] kept). Every Wine process of
#    one run enters that namespace, so the wineserver and all its clients
#    share one user namespace and one registration.

# A cache of the user's own, kept across clones (HOME may be unset under CI).
_pelk_home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
PELK_QEMU_DIR="${PELK_QEMU_DIR:-${XDG_CACHE_HOME:-${_pelk_home:-/tmp}/.cache}/pelk-assist/qemu-user}"
PELK_QEMU_I386="$PELK_QEMU_DIR/qemu-i386"
PELK_BINFMT_NAME=pelk-i386

# True when the kernel runs i386 code here, natively or (inside the holder's
# namespace) through the registered emulator: the i386 dynamic loader answers.
pelk_can_run_32bit() {
  [ -x /lib/ld-linux.so.2 ] && /lib/ld-linux.so.2 --help >/dev/null 2>&1
}

# True when a private binfmt_misc can be mounted in a user namespace.
pelk_private_binfmt_possible() {
  unshare --user --map-root-user --mount --fork \
    sh -c 'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc' >/dev/null 2>&1
}

pelk_qemu_ready() {
  [ -x "$PELK_QEMU_I386" ] || return 1
  local major
  major=$("$PELK_QEMU_I386" --version 2>/dev/null | sed -nE '1s/.*version ([0-9]+)\..*/\1/p')
  [ -n "$major" ] && [ "$major" -ge 10 ]
}

# Fetches qemu-i386 10 from Debian 13 into PELK_QEMU_DIR (once).
pelk_fetch_qemu() {
  pelk_qemu_ready && return 0
  local apt work keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  work=$(mktemp -d)
  mkdir -p "$work"/{etc/sources.list.d,etc/preferences.d,state/lists/partial,cache/archives/partial,deb}
  touch "$work/state/status"
  echo "deb [arch=amd64 signed-by=$keyring] http://deb.debian.org/debian trixie main" >"$work/etc/sources.list"
  apt=(apt-get -q
    -o "Dir::Etc::SourceList=$work/etc/sources.list" -o "Dir::Etc::SourceParts=$work/etc/sources.list.d"
    -o "Dir::Etc::Preferences=$work/etc/preferences" -o "Dir::Etc::PreferencesParts=$work/etc/preferences.d"
    -o "Dir::State=$work/state" -o "Dir::State::status=$work/state/status"
    -o "Dir::Cache=$work/cache" -o APT::Architecture=amd64 -o "APT::Architectures::=amd64"
    -o APT::Sandbox::User=root)
  echo "setup: fetching qemu-i386 10 (Debian 13's qemu-user) for 32-bit Wine on this kernel"
  if "${apt[@]}" update >"$work/apt.log" 2>&1 &&
     (cd "$work/deb" && "${apt[@]}" download qemu-user >>"$work/apt.log" 2>&1) &&
     dpkg-deb -x "$work"/deb/qemu-user_*.deb "$work/x"; then
    mkdir -p "$PELK_QEMU_DIR"
    install -m 0755 "$work/x/usr/bin/qemu-i386" "$PELK_QEMU_I386.new" && mv -f "$PELK_QEMU_I386.new" "$PELK_QEMU_I386"
  else
    cat "$work/apt.log" >&2
  fi
  rm -rf "$work"
  pelk_qemu_ready
}

# The holder's process id, remembered beside the build; empty when none lives.
pelk_emulation_holder() {
  local memo="$PELK_BUILD/.emulation-holder" pid
  [ -f "$memo" ] || return 0
  pid=$(cat "$memo")
  if [ -n "$pid" ] && [ -e "/proc/$pid/ns/user" ] &&
     nsenter --target "$pid" --user --mount -- test -e "/proc/sys/fs/binfmt_misc/$PELK_BINFMT_NAME" 2>/dev/null; then
    echo "$pid"
  fi
}

# Starts the holder when none lives. Only scripts/wine-env.sh's pelk_begin
# calls this, with the build's session lock held: the holder is part of the
# session, and the last run out of it stops it (pelk_stop_emulation).
pelk_ensure_emulation() {
  local pid memo="$PELK_BUILD/.emulation-holder" i
  pid=$(pelk_emulation_holder)
  if [ -z "$pid" ]; then
    mkdir -p "$PELK_BUILD"
    rm -f "$memo"
    # The magic and mask select i386 executables and shared objects (ELF
    # class 32, little-endian, e_machine 3). The session lock's descriptor
    # (9) stays behind: the holder outlives the lock.
    setsid unshare --user --map-root-user --mount --fork sh -c '
      mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || exit 1
      printf "%s" ":$1:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:$2:FP" \
        >/proc/sys/fs/binfmt_misc/register || exit 1
      echo $$ >"$3"
      exec sleep infinity' pelk-emulation "$PELK_BINFMT_NAME" "$PELK_QEMU_I386" "$memo" \
      </dev/null >/dev/null 2>&1 9>&- &
    for i in $(seq 1 50); do
      pid=$(pelk_emulation_holder)
      [ -n "$pid" ] && break
      sleep 0.1
    done
    if [ -z "$pid" ]; then
      echo "emulation: could not register qemu-i386 in a namespace of our own" >&2
      return 1
    fi
  fi
  PELK_EMULATION_PID=$pid
  export PELK_EMULATION_PID
}

# True when i386 files run here as they are: natively, or because this
# process is already inside the holder's namespace.
pelk_in_emulation() {
  [ "${PELK_WINE_ROUTE:-}" != emulated ] || [ -e "/proc/sys/fs/binfmt_misc/$PELK_BINFMT_NAME" ]
}

# Sets pelk_enter to what puts a command where 32-bit code runs: nothing
# where it runs as it is, else entering the holder's namespaces. The holder is
# the session's (pelk_begin starts it): without one this fails rather than
# start a holder that nothing would stop.
pelk_enter_emulation() {
  pelk_enter=()
  pelk_in_emulation && return 0
  local pid
  pid=$(pelk_emulation_holder)
  if [ -z "$pid" ]; then
    echo "emulation: no namespace for 32-bit Wine: run Wine programs after pelk_begin (scripts/wine-env.sh)" >&2
    return 1
  fi
  # Entering a mount namespace moves to its root; come back to where we are.
  pelk_enter=(nsenter --target "$pid" --user --mount --wd="$PWD" --)
}

# Runs a command where 32-bit code runs (see pelk_enter_emulation).
pelk_emulated() {
  pelk_enter_emulation || return 1
  "${pelk_enter[@]}" "$@"
}

# Stops the build's holder; for the last run out of the session.
pelk_stop_emulation() {
  local pid
  pid=$(pelk_emulation_holder)
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -f "$PELK_BUILD/.emulation-holder"
  return 0
}
