#!/usr/bin/env bash
# Configures build-fuzz/ with clang, libFuzzer and the sanitizers and builds only the fuzz targets
# and what they link. Used by fuzz.sh and test.sh. Line tables (-g1) are all a fault's stack trace
# needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR207_FUZZ=ON -DR207_BENCH=OFF \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build "$root/build-fuzz" -j "$(nproc)" --target fuzz_targets
