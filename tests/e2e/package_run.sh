#!/usr/bin/env bash
# The release package, end to end: packages the program of this build into a
# fresh folder (scripts/package.sh, no rebuild), checks the zip against its
# SHA256SUMS and its listing, unpacks it into another fresh folder and runs
# the program from there (Package.* in the end-to-end test program).
# Usage: package_run.sh <e2e_tests.exe> <win32|win64> <scratch folder>
set -uo pipefail
tests_exe=$1 arch=$2 scratch=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$scratch"
# Under the build tree rather than /tmp: the program marks its kit file
# hidden, which Wine keeps in an extended attribute not every /tmp holds.
work=$(mktemp -d "$scratch/package-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

PELK_PACKAGE_NO_BUILD=1 PELK_DIST="$work/dist" bash "$root/scripts/package.sh" "$arch" || exit 1
zips=("$work/dist"/*.zip)
[ ${#zips[@]} -eq 1 ] || { echo "package_run: expected one zip, found ${#zips[@]}"; exit 1; }
zip=${zips[0]}
(cd "$work/dist" && sha256sum -c SHA256SUMS) || { echo "package_run: the zip does not match SHA256SUMS"; exit 1; }
name=$(basename "$zip" .zip)
version=${name#PelkAssist-}
version=${version%-"$arch"}
listing=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
expected="$name/PelkAssist.exe $name/README.zh-CN.txt "
if [ "$listing" != "$expected" ]; then
  echo "package_run: the zip holds [$listing], expected [$expected]"
  exit 1
fi
mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked" || exit 1
export PELK_PACKAGE_DIR="Z:$(printf '%s' "$work/unpacked/$name" | tr / '\\')"
export PELK_PACKAGE_VERSION="$version"
bash "$root/scripts/wine-run.sh" "$tests_exe" --gtest_filter='Package.*'
