#!/usr/bin/env bash
# Builds everything and runs the whole test suite twice: a normal build, then one under
# AddressSanitizer and UndefinedBehaviorSanitizer; then builds the fuzz targets with clang and runs
# each briefly (see scripts/fuzz.sh for longer runs). The suites that need a database server use a
# throwaway PostgreSQL cluster started here and stopped however the run ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

pg_dir=$(mktemp -d /tmp/r207-pg.XXXXXX)
stop_cluster() {
    "$root/scripts/pg-cluster.sh" stop "$pg_dir" || true
    rm -rf "$pg_dir"
}
trap stop_cluster EXIT
# A signal ends the script through exit, so the EXIT trap stops the cluster then too.
trap 'exit 130' INT TERM HUP
R207_TEST_PG=$("$root/scripts/pg-cluster.sh" start "$pg_dir")
export R207_TEST_PG

run_suite() {
    local dir=$1; shift
    cmake -S "$root" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
    run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DR207_SANITIZE=ON -DR207_BENCH=OFF

"$root/scripts/build-fuzz.sh"
ctest --test-dir "$root/build-fuzz" --output-on-failure -L fuzz -j "$jobs" --timeout 600
