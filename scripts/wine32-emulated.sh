#!/usr/bin/env bash
# 32-bit Wine on a kernel that runs no 32-bit code: the i386 Wine loader,
# started inside the namespace where qemu-i386 is registered for i386 files
# (scripts/emulation.sh). Used as PELK_WINE, so it takes Wine's arguments and
# replaces itself with Wine: a caller that stops this process stops Wine.
_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export PELK_BUILD="${PELK_BUILD:-$_here/../build}"
source "$_here/emulation.sh"
if [ -e "/proc/sys/fs/binfmt_misc/$PELK_BINFMT_NAME" ]; then
  exec /usr/lib/wine/wine "$@"
fi
PELK_WINE_ROUTE=emulated
pelk_ensure_emulation || exit 1
exec nsenter --target "$PELK_EMULATION_PID" --user --mount --wd="$PWD" -- /usr/lib/wine/wine "$@"
