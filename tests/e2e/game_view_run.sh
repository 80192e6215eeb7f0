#!/usr/bin/env bash
# Runs game-view end-to-end tests against a stand-in for the game host.
# Usage: game_view_run.sh <e2e_tests.exe> <gtest filter>
#
# The game address's host must reach a local server on port 80 without
# touching the machine: the tests run in a private mount and network
# namespace, where a hosts file of our own maps the host to the loopback
# address and the server listens on that namespace's own port 80.
#
# Wine creates every socket inside the wineserver process, so the connections
# a program makes leave from the network the wineserver lives in. The
# prefix's wineserver is therefore stopped first, a new one starts inside the
# namespace with the test program, and it is stopped again before leaving, so
# no later test talks to the private network.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --inside ]; then
  shift
  work=$1 exe=$2 filter=$3
  ip link set lo up || exit 1
  mount --bind "$work/hosts" /etc/hosts || exit 1
  unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
  python3 "$here/game_server.py" --port 80 --log "$work/requests.log" --control "$work/control" \
    >"$work/server.out" 2>&1 &
  server=$!
  for _ in $(seq 1 100); do
    (exec 3<>/dev/tcp/127.0.0.1/80) 2>/dev/null && break
    sleep 0.05
  done
  export PELK_GAME_SERVER="$work"
  out="$work/tests.out"
  # Wine's background processes outlive the test program; they get a file,
  # not our caller's pipe, and are ended below.
  "$PELK_WINE" "$exe" --gtest_filter="$filter" >"$out" 2>&1 </dev/null
  rc=$?
  cat "$out"
  "$PELK_WINESERVER" -k 2>/dev/null
  "$PELK_WINESERVER" -w 2>/dev/null
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  echo "== game server: every request it received"
  cat "$work/server.out"
  exit $rc
fi

exe=$1 filter=$2
source "$here/../../scripts/wine-env.sh"
if [ "$PELK_WINE_ROUTE" = emulated ]; then
  # Inside the emulator's namespace we are its root; the private network and
  # mounts are made there, so they keep its registration of qemu-i386.
  enter=(pelk_emulated unshare --mount --net)
elif [ "$(id -u)" -eq 0 ]; then
  enter=(unshare --mount --net)
elif unshare -r --mount --net true 2>/dev/null; then
  # Without root, a user namespace of our own holds the private network and
  # mounts; Wine runs there as its root, with a wineserver of that user.
  enter=(unshare -r --mount --net)
else
  echo "SKIPPED: the game-view tests need a private network and mount namespace: run as root, or allow unprivileged user namespaces"
  exit 77
fi
for tool in unshare ip python3; do
  command -v "$tool" >/dev/null || { echo "game-view tests: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
pelk_begin || exit 1

work=$(mktemp -d /tmp/pelk-game-view.XXXXXX)
pelk_on_end rm -rf "$work"
mkdir -p "$work/control"
printf '127.0.0.1 localhost\n::1 localhost\n127.0.0.1 game.pelk-world.test\n' >"$work/hosts"
pelk_wineserver -k 2>/dev/null
pelk_wineserver -w 2>/dev/null
"${enter[@]}" bash "$here/game_view_run.sh" --inside "$work" "$exe" "$filter"
rc=$?
# Back outside: a warm wineserver for the tests that follow, as before.
pelk_ensure_prefix
exit $rc
