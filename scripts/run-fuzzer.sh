#!/usr/bin/env bash
# Runs one libFuzzer program for a bounded time: run-fuzzer.sh FUZZER SEEDS WORKDIR SECONDS.
# The seeds are copied into WORKDIR/corpus, where the inputs the fuzzer adds stay between runs;
# a crash, a hang or a property violation leaves its input in WORKDIR/ and fails the run.
set -uo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
root=$(cd "$(dirname "$0")/.." && pwd)
# Leaks inside the system libraries Qt loads are not ours.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

mkdir -p "$work/corpus"
cp -f "$seeds"/* "$work/corpus/"
log="$work/last-run.log"
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" >"$log" 2>&1
status=$?

name=$(basename "$fuzzer")
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
if [ "$status" -eq 0 ]; then
    echo "$name: ${executions:-?} executions in ${seconds}s, no fault"
else
    tail -n 40 "$log"
    echo "$name: FAULT after ${executions:-?} executions (exit $status); input and log in $work/"
fi
exit "$status"
