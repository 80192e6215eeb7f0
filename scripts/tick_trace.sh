#!/usr/bin/env bash
# Counts what one key timer tick, one Start click and the start-up cost the
# program in round trips to the wineserver: the counts hold on a busy
# machine, where timings do not. Runs `pelk_bench.exe probe` and `startprobe`
# under a wineserver of its own that traces every request, then counts the
# program thread's requests between the probes' markers, by name (for the
# start-up, the main thread of the program and of the three minimal programs,
# from CreateProcess until each waits for input). Not part of the tests.
#
#   bash scripts/tick_trace.sh [interval-ms] [run-ms] [bench-folder]
#
# The bench folder defaults to this build's (build/<preset>/bench); another
# folder holding pelk_bench.exe, the program and minimal_window.exe (an
# older build, say) is counted the same way.
set -uo pipefail
cd "$(dirname "$0")/.."
interval=${1:-1}
run_ms=${2:-1000}
# A prefix of its own: its wineserver is replaced by the traced one, which
# no other run's programs may meet.
source scripts/wine-env.sh --native-build --own-prefix trace
dir=${3:-build/$PELK_PRESET/bench}
work=$(mktemp -d)
pelk_on_end rm -rf "$work"
# PELK_TRACE_FILE keeps the whole trace for a closer look.
trace=${PELK_TRACE_FILE:-$work/trace}
pelk_begin || exit 1
pelk_wineserver -k 2>/dev/null
pelk_wineserver -w 2>/dev/null
pelk_wineserver -f -d1 2>"$trace" &
server_pid=$!
sleep 1
(cd "$dir" && "$PELK_WINE" pelk_bench.exe probe "$interval" "$run_ms") | tr -d '\r' >"$work/out"
(cd "$dir" && "$PELK_WINE" pelk_bench.exe startprobe) | tr -d '\r' >"$work/start"
pelk_wineserver -k 2>/dev/null
wait "$server_pid"
cat "$work/out"
tid=$(sed -n 's/^program thread \([0-9a-f]*\).*/\1/p' "$work/out")
keys=$(sed -n 's/^timer: \([0-9]*\) key-downs.*/\1/p' "$work/out")
clicks=$(sed -n 's/^clicks: \([0-9]*\),.*/\1/p' "$work/out")
[ -n "$tid" ] || { echo "tick_trace: the probe did not run" >&2; exit 1; }
# A request line is "TID: name( args )"; its reply "TID: name() = STATUS ...".
count() {  # $1 begin marker, $2 end marker, $3 divisor, $4 what[, $5 thread]
  awk -v tid="${5:-$tid}" -v b="$1" -v e="$2" -v n="$3" -v what="$4" '
    index($0, "L\"" b "\"") { on = 1; next }
    index($0, "L\"" e "\"") { on = 0 }
    on && index($0, tid ": ") == 1 && $0 !~ /\) = / && $0 !~ /: \*fd\* / {
      name = substr($0, length(tid) + 3); sub(/\(.*/, "", name); c[name]++; total++
    }
    END {
      if (n == 1) printf("%s: %d requests of its main thread\n", what, total)
      else printf("%s: %d requests of the program thread, %.1f per %s\n", what, total, (n > 0 ? total / n : 0), what)
      fflush()
      for (k in c) {
        if (n == 1) printf("  %-28s %8d\n", k, c[k]) | "sort -k2 -n -r"
        else printf("  %-28s %8d  %6.2f\n", k, c[k], (n > 0 ? c[k] / n : 0)) | "sort -k2 -n -r"
      }
      close("sort -k2 -n -r")
    }' "$trace"
}
# The pass at Start is one of the keys; every other key is one tick.
count PelkProbeTimerBegin PelkProbeTimerEnd $((keys - 1)) tick
count PelkProbeClickBegin PelkProbeClickEnd "$clicks" click
# Start-up: all of one start, so no divisor; the 15 most frequent requests.
for name in program units sized minimal; do
  start_tid=$(sed -n "s/^start-up thread $name \([0-9a-f]*\).*/\1/p" "$work/start")
  [ -n "$start_tid" ] || { echo "tick_trace: the start-up probe did not run" >&2; exit 1; }
  case $name in
    program) what="start-up of the program (later start)" ;;
    units) what="start-up of the minimal program at the main window's size with the layout's controls" ;;
    sized) what="start-up of the minimal program at the main window's size" ;;
    minimal) what="start-up of the minimal program" ;;
  esac
  count "PelkProbeStart_${name}_Begin" "PelkProbeStart_${name}_End" 1 "$what" "$start_tid" | head -16
  [ "$name" = program ] && program_tid=$start_tid
done
# The program's start in a form that compares from run to run, one build
# against another: how far a start gets before it waits for input depends on
# timing (the browser control comes last, and one more sizing and painting of
# it may or may not land first), and the waits of the message loop (select,
# *wakeup*, set_queue_mask) come and go with it; the whole count varies by
# some 30 requests. Counted up to the browser control's window, without the
# waits, runs of one build agree to a request.
awk -v tid="$program_tid" '
  index($0, "L\"PelkProbeStart_program_Begin\"") { on = 1; next }
  index($0, "L\"PelkProbeStart_program_End\"") { on = 0 }
  !on || index($0, tid ": ") != 1 || $0 ~ /\) = / || $0 ~ /: \*fd\* / { next }
  /create_window\(.*class=L"Shell Embedding"/ { fixed = 1; exit }
  / select\(|: \*wakeup\*| set_queue_mask\(/ { next }
  { n++ }
  END {
    if (fixed) printf("start-up of the program up to the browser control'"'"'s window, without the message waits: %d requests\n", n)
    else print "start-up of the program: the browser control'"'"'s window did not come before the program waited for input"
  }' "$trace"
