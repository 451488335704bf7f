#!/usr/bin/env bash
# Builds everything and runs the whole test suite twice: a normal build, then one under
# AddressSanitizer and UndefinedBehaviorSanitizer; then builds the fuzz targets with clang and runs
# each briefly (see scripts/fuzz.sh for longer runs). The suites that need a database server use a
# throwaway PostgreSQL cluster, the printing suites a throwaway CUPS scheduler with queues of its
# own; both are started here and stopped however the run ends. Says how long each phase took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

pg_dir=$(mktemp -d /tmp/r207-pg.XXXXXX)
# Suites that need servers of their own (a restart, a standby taking over) start them under this folder;
# whatever they leave running when they end, even by a crash, is stopped here too.
export R207_TEST_CLUSTERS=$pg_dir/more
cups_dir=$(mktemp -d /tmp/r207-cups.XXXXXX)
stop_servers() {
    local extra
    for extra in "$R207_TEST_CLUSTERS"/*/; do
        [ -d "$extra" ] && "$root/scripts/pg-cluster.sh" kill "$extra" || true
    done
    "$root/scripts/pg-cluster.sh" stop "$pg_dir" || true
    rm -rf "$pg_dir"
    "$root/scripts/cups-scheduler.sh" stop "$cups_dir" || true
    rm -rf "$cups_dir"
}
trap stop_servers EXIT
# A signal ends the script through exit, so the EXIT trap stops the servers then too.
trap 'exit 130' INT TERM HUP
R207_TEST_PG=$("$root/scripts/pg-cluster.sh" start "$pg_dir")
export R207_TEST_PG
# The scheduler's socket: the GUI tests make it their only print spooler (CUPS_SERVER), so no test
# ever prints on the machine's own printers.
R207_TEST_CUPS=$("$root/scripts/cups-scheduler.sh" start "$cups_dir")
export R207_TEST_CUPS

phases=()
# timed NAME COMMAND...: runs the command and keeps how long it took for the summary.
timed() {
    local name=$1; shift
    local start=$SECONDS
    "$@"
    phases+=("$(printf '%-24s %4d s' "$name" $((SECONDS - start)))")
}

run_suite() {
    local dir=$1; shift
    timed "$(basename "$dir"): build" build_tree "$dir" "$@"
    timed "$(basename "$dir"): tests" ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

build_tree() {
    local dir=$1; shift
    cmake -S "$root" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
}

# Line tables only (-g1): stack traces and the sanitizers' reports keep their files and lines, and
# the full debug information, over a quarter of a compile at -O2, is left to the builds made for debugging.
run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
# The sanitizer build at -O1, as AddressSanitizer recommends: unoptimised code runs its tests several
# times slower for no check gained (frames stay whole with -fno-omit-frame-pointer). Freed blocks stay
# poisoned until 64 MB more have been freed, not 256: every login derives its password key with a
# few hundred thousand small blocks allocated and freed inside OpenSSL, and each block taken from
# fresh memory rather than reused cost the suite a third of its time. The leak check at exit skips
# the blocks of dynamic TLS (intercept_tls_get_addr=0): GCC 12's runtime takes a block that malloc
# happens to place 16 bytes past a page boundary for a pre-2.25 glibc TLS header, reads a bogus range
# from the words before it and crashes its tracer ("Tracer caught signal 11"), as memory's layout
# decides, not the code under test.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=64:intercept_tls_get_addr=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
    run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DR207_SANITIZE=ON -DR207_BENCH=OFF \
        -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"

timed "build-fuzz: build" "$root/scripts/build-fuzz.sh"
timed "build-fuzz: tests" ctest --test-dir "$root/build-fuzz" --output-on-failure -L fuzz -j "$jobs" --timeout 600

printf '%s\n' "${phases[@]}"
