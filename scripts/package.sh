#!/usr/bin/env bash
# Makes the release package: builds the program, strips a copy of it and zips
# it with the Chinese user guide (as a plain text file) into dist/, next to a
# SHA256SUMS file. The version in the name is the CMake project version, the
# same one the program's version resource carries.
#
# The zip is reproducible: the program is linked without a PE time stamp, and
# every entry has the commit's time, fixed permissions and no extra fields, so
# two builds of one commit give the same bytes.
#
#   bash scripts/package.sh [win32|win64]   win32 (default): the program as shipped;
#                                           win64: the build this machine's Wine runs
#   PELK_PACKAGE_NO_BUILD=1 ...             package the build that is there
#   PELK_DIST=<folder> ...                  write there instead of dist/
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

arch=${1:-win32}
case $arch in
  win32) triple=i686-w64-mingw32 ;;
  win64) triple=x86_64-w64-mingw32 ;;
  *) echo "usage: bash scripts/package.sh [win32|win64]" >&2; exit 2 ;;
esac
dist=$(realpath -m "${PELK_DIST:-$root/dist}")

if [ -z "${PELK_PACKAGE_NO_BUILD:-}" ]; then
  bash scripts/setup.sh >/dev/null
  mkdir -p build
  echo "== package: build"
  # The Windows build packs its skins with the host's skin packer, which must
  # exist before that build is configured.
  cmake --preset host >build/configure-host.log 2>&1 || { cat build/configure-host.log; exit 1; }
  cmake --build --preset host --target skin_packer >/dev/null
  cmake --preset "$arch" >"build/configure-$arch.log" 2>&1 || { cat "build/configure-$arch.log"; exit 1; }
fi
# The program's name, file and version, as this build sets them.
facts="build/$arch/generated/facts.sh"
[ -f "$facts" ] || { echo "package: $facts is missing; run scripts/build.sh" >&2; exit 1; }
source "$facts"
[ -n "${PELK_PACKAGE_NO_BUILD:-}" ] || cmake --build --preset "$arch" --target "$PELK_PROGRAM_NAME" >/dev/null
exe=$PELK_PROGRAM_FILE
[ -f "$exe" ] || { echo "package: $exe is missing; run scripts/build.sh" >&2; exit 1; }
name="$PELK_PROGRAM_NAME-$PELK_VERSION-$arch"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
# strip writes a new PE time stamp unless SOURCE_DATE_EPOCH names one: zero,
# as the linker left it.
SOURCE_DATE_EPOCH=0 "$triple-strip" -o "$stage/$name/$PELK_PROGRAM_NAME.exe" "$exe"

# The guide as Windows Notepad reads it everywhere: UTF-8 with a byte order
# mark and CRLF line ends. Pictures cannot show in a text file; their
# captions stay, in brackets.
{
  printf '\xef\xbb\xbf'
  sed -E 's/!\[([^]]*)\]\([^)]*\)/[图：\1]/g; s/$/\r/' README.zh-CN.md
} >"$stage/$name/README.zh-CN.txt"

# Every entry gets the time of the commit it is built from (UTC, as zip keeps
# local time), fixed permissions and no extra fields (-X), in a fixed order.
epoch=$(git log -1 --format=%ct 2>/dev/null || echo 315532800)
chmod 755 "$stage/$name"
chmod 644 "$stage/$name"/*
touch -d "@$epoch" "$stage/$name" "$stage/$name"/*
mkdir -p "$dist"
rm -f "$dist/$name.zip"
(cd "$stage" && TZ=UTC zip -X -D -q -9 "$dist/$name.zip" "$name/$PELK_PROGRAM_NAME.exe" "$name/README.zh-CN.txt")

# The sums cover every package in the folder, in name order.
(cd "$dist" && LC_ALL=C sha256sum -- $(LC_ALL=C ls -1 -- *.zip) >SHA256SUMS)
echo "package: $dist/$name.zip"
grep -F " $name.zip" "$dist/SHA256SUMS"
