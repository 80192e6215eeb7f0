#!/usr/bin/env bash
# Sets up, builds and runs every test suite; ends with the totals.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1
# The 64-bit build of the same sources is kept compiling alongside.
bash scripts/build.sh win64 || exit 1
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

# The end-to-end tests run the build Wine runs here: the shipped 32-bit
# program wherever 32-bit Wine can run, natively or under the emulator.
pelk_begin || { summary+=("e2e: the display or the emulator's namespace could not be made"); status=1; }
echo
program="build/$PELK_PRESET/tests/e2e/$PELK_PROGRAM_NAME.exe"
echo "e2e: program under test: $program ($(pelk_pe_machine "$program")), on $(pelk_route_note)"
suite e2e pelk_emulated ctest --preset "$PELK_PRESET" --output-on-failure -V
pelk_end

echo
echo "===== totals"
for s in "${summary[@]}"; do echo "  $s"; done
echo "$passed passed, $failed failed, $skipped skipped"
exit $status
