#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and the sanitizers in build-fuzz/ and runs each
# for SECONDS (default 60): fuzz.sh [SECONDS]. Prints per target the executions run and whether
# it found a fault; exits non-zero if any did. The seeds of tests/fuzz/corpus/ are copied into
# build-fuzz/, where the inputs the fuzzers find stay.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"

"$root/scripts/build-fuzz.sh" >/dev/null || exit 1

faults=0
for seeds in "$root"/tests/fuzz/corpus/*/; do
    name=$(basename "$seeds")
    "$root/scripts/run-fuzzer.sh" "$build/bin/${name}_fuzz" "$seeds" "$build/tests/fuzz/work/$name" "$seconds" \
        || faults=$((faults + 1))
done
echo "$faults of the fuzz targets found a fault"
[ "$faults" -eq 0 ]
