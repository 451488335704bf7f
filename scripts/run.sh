#!/usr/bin/env bash
# The main job: builds the project (Release, build-release/), creates the demo database on first
# use and starts the host program on it. Without a display (or with --pdf FILE) the host runs the
# R207 report without a window, writes it to r207.pdf in the current folder (or FILE) and says
# where, with its row and page counts; its messages go to standard error.
#
# The module's configuration (database file, user, passwords) lives in one file readable only by
# its owner: $R207_MODULE_CONFIG, else ${XDG_CONFIG_HOME:-~/.config}/r207/module.conf. Its passwords
# are generated at random on first use and kept nowhere else; the demo database it names goes to
# ${XDG_DATA_HOME:-~/.local/share}/r207/demo.orvexdb. Extra arguments go to the host
# program: --db PATH, --user NAME, --company N, --language 1|2|3, and for the report without a
# window --pdf FILE, --from/--to/--base YYYY-MM-DD, --product TEXT, --sif TEXT (both repeatable),
# --doc-type NF|CSN|GT|DCPOA, --doc-number TEXT, --subtotals (scripts/run.sh --help lists them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build=$root/build-release
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DR207_BENCH=OFF > /dev/null
cmake --build "$build" --target r207host orvexdb -j "$(nproc)"

# The host makes what is missing of the module configuration and the demo database, as its first
# start with a window offers to.
"$build/bin/r207host" --create-demo

exec "$build/bin/r207host" "$@"
