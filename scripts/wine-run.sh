#!/usr/bin/env bash
# Runs a Windows program under the project's Wine prefix; CTest's emulator for
# cross-built tests.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
pelk_ensure_display
pelk_ensure_prefix
exec "$PELK_WINE" "$@"
