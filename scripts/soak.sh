#!/usr/bin/env bash
# Long runs that do not belong in every test run: the key timer at 10 ms with
# 100 keys for ten minutes (PELK_SOAK_SECONDS), and the full one-megabyte key
# box. Writes the report to docs/soak.md.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
source scripts/wine-env.sh
pelk_begin
export PELK_SOAK_SECONDS="${PELK_SOAK_SECONDS:-600}"
export PELK_BIG_KEYBOX="${PELK_BIG_KEYBOX:-1000000}"
log=$(mktemp)
status=0
# Straight through Wine rather than CTest: CTest would end these long runs at
# the two-minute limit every end-to-end test has there.
bash scripts/wine-run.sh "build/$PELK_PRESET/tests/e2e/e2e_tests.exe" \
  --gtest_filter='Soak.*:Faults.AHugeKeyBox*' >"$log" 2>&1 || status=$?
{
  echo "# Soak report"
  echo
  echo "Command: \`PELK_SOAK_SECONDS=$PELK_SOAK_SECONDS PELK_BIG_KEYBOX=$PELK_BIG_KEYBOX bash scripts/soak.sh\`"
  echo
  echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $("$PELK_WINE" --version 2>/dev/null), Wine $PELK_WINE_ARCH build, $(date -u +%Y-%m-%d)"
  echo
  echo '```'
  grep -E '\[soak\]|\[timing\]|\[ +(OK|FAILED|PASSED) +\]' "$log"
  echo '```'
} > docs/soak.md
cat docs/soak.md
rm -f "$log"
exit $status
