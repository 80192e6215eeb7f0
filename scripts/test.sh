#!/usr/bin/env bash
# Sets up, builds and runs every test suite; ends with the totals.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1
bash scripts/build.sh || exit 1
source scripts/wine-env.sh

passed=0
failed=0
skipped=0
status=0
summary=()

# Runs one suite through CTest and adds its counts to the totals.
suite() {
  local name=$1
  shift
  echo
  echo "===== suite: $name"
  local log="build/test-$name.log"
  "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  local total fail
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  fail=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
  if [ -z "$line" ]; then total=0; fail=0; [ "$rc" -ne 0 ] && fail=1; fi
  # CTest counts a skipped test among the passed ones; the totals do not.
  local skip
  skip=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log")
  passed=$((passed + total - fail - skip))
  failed=$((failed + fail))
  skipped=$((skipped + skip))
  summary+=("$name: $((total - fail - skip)) passed, $fail failed$([ "$skip" -gt 0 ] && echo ", $skip skipped")")
  [ "$rc" -ne 0 ] && status=1
  return 0
}

suite unit ctest --preset host --output-on-failure

# The same unit tests under AddressSanitizer and UndefinedBehaviorSanitizer.
echo "== build: host-asan"
if cmake --preset host-asan >build/configure-host-asan.log 2>&1 && cmake --build --preset host-asan; then
  suite unit-asan ctest --preset host-asan --output-on-failure
else
  cat build/configure-host-asan.log; summary+=("unit-asan: build failed"); failed=$((failed + 1)); status=1
fi

# Bounded fuzzing of the parsers that take outside input.
suite fuzz bash scripts/fuzz.sh

# A second compiler: the program and the kit also build with clang.
echo "== build: win32-clang"
if cmake --preset win32-clang >build/configure-win32-clang.log 2>&1 && cmake --build --preset win32-clang; then
  summary+=("win32-clang: program and kit built")
else
  cat build/configure-win32-clang.log; summary+=("win32-clang: build failed"); failed=$((failed + 1)); status=1
fi

if [ "$PELK_WINE_ARCH" = win64 ]; then
  echo "note: this kernel cannot run 32-bit code; the end-to-end tests run the 64-bit build of the same sources under 64-bit Wine"
fi
pelk_ensure_display
pelk_ensure_prefix
suite e2e ctest --preset "$PELK_PRESET" --output-on-failure -V
"$(dirname "$PELK_WINE")/wineserver" -k 2>/dev/null || true
[ -n "${PELK_XVFB_PID:-}" ] && kill "$PELK_XVFB_PID" 2>/dev/null

echo
echo "===== totals"
for s in "${summary[@]}"; do echo "  $s"; done
echo "$passed passed, $failed failed, $skipped skipped"
exit $status
