#!/usr/bin/env bash
# The main job: builds the project (Release, build-release/), creates the demo database on first
# use and starts the host program on it. Without a display (or with --pdf FILE) the host runs the
# R207 report without a window, writes it to r207.pdf in the current folder (or FILE) and says
# where, with its row and page counts; its messages go to standard error.
#
# The module's configuration (database file, user, passwords) lives in one file readable only by
# its owner: $R207_MODULE_CONFIG, else ${XDG_CONFIG_HOME:-~/.config}/r207/module.conf. Its passwords
# are generated at random on first use and kept nowhere else. Extra arguments go to the host
# program: --db PATH, --user NAME, --company N, --language 1|2|3, and for the report without a
# window --pdf FILE, --from/--to/--base YYYY-MM-DD, --product TEXT, --sif TEXT (both repeatable),
# --doc-type NF|CSN|GT|DCPOA, --doc-number TEXT, --subtotals (scripts/run.sh --help lists them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

config=${R207_MODULE_CONFIG:-${XDG_CONFIG_HOME:-$HOME/.config}/r207/module.conf}
export R207_MODULE_CONFIG=$config

new_secret() {
    # Unquoted role passwords start with a letter.
    printf 'P%s' "$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')"
}

if [ ! -e "$config" ]; then
    database=${XDG_DATA_HOME:-$HOME/.local/share}/r207/demo.orvexdb
    (
        umask 077
        mkdir -p "$(dirname "$config")"
        {
            echo "# Settings of the R207 report module. Keep this file readable only by its owner."
            echo "service_name=$database"
            echo "user_name=SUPERVISOR"
            echo "password=$(new_secret)"
            echo "role_name=ORVEX_USER"
            echo "role_password=$(new_secret)"
        } > "$config"
    )
    chmod 600 "$config"
    echo "Created the module configuration $config"
fi

config_value() {
    local line
    while IFS= read -r line; do
        if [[ $line == "$1="* ]]; then
            printf '%s' "${line#*=}"
            return
        fi
    done < "$config"
}

build=$root/build-release
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DR207_BENCH=OFF > /dev/null
cmake --build "$build" --target r207host orvexdb -j "$(nproc)"

database=$(config_value service_name)
if [ -n "$database" ] && [ ! -e "$database" ]; then
    # Plant data: the folder is closed to other local users, as the database files are.
    (umask 077 && mkdir -p "$(dirname "$database")")
    echo "Creating the demo database $database (first run)"
    ORVEXDB_PASSWORD=$(config_value password) ORVEXDB_ROLE_PASSWORD=$(config_value role_password) \
        "$build/bin/orvexdb" create "$database" --demo
fi

exec "$build/bin/r207host" "$@"
