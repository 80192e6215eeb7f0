#!/usr/bin/env bash
# Runs a Windows program under the project's Wine prefix; CTest's emulator for
# cross-built tests. It joins the build's Wine session (scripts/wine-env.sh):
# under scripts/test.sh, which holds the session for the whole suite, that is
# the suite's display and wineserver, and nothing starts or ends per test;
# run on its own, it is the only run in the session and ends what it started.
set -uo pipefail
source "$(dirname "$0")/wine-env.sh"
pelk_begin || exit 1
# Wine's own background processes (services, the tray) inherit whatever the
# first program had open and outlive it; handing them a file instead of our
# caller's pipe lets the caller see the end of the output when the program ends.
out=$(mktemp)
pelk_on_end rm -f "$out"
"$PELK_WINE" "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
exit $rc
