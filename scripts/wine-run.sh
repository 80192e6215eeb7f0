#!/usr/bin/env bash
# Runs a Windows program under the project's Wine prefix; CTest's emulator for
# cross-built tests.
set -uo pipefail
source "$(dirname "$0")/wine-env.sh"
pelk_ensure_display
pelk_ensure_prefix
# Wine's own background processes (services, the tray) inherit whatever the
# first program had open and outlive it; handing them a file instead of our
# caller's pipe lets the caller see the end of the output when the program ends.
out=$(mktemp)
"$PELK_WINE" "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
rm -f "$out"
exit $rc
