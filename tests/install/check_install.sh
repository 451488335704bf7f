#!/usr/bin/env bash
# check_install.sh BUILD BINDIR LIBDIR DATADIR VERSION: installs BUILD into a staging folder, moves
# the installed tree elsewhere (an installed prefix must not depend on its place), then checks the
# files, the run paths and the installed programs, ending with a report written by the installed
# host through the installed module.
set -euo pipefail
build=$1 bindir=$2 libdir=$3 datadir=$4 version=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/staged" > /dev/null
mv "$work/staged" "$work/moved"
root=$work/moved

# Exactly the three programs; no tests or benchmarks.
programs=$(cd "$root/$bindir" && ls | sort | tr '\n' ' ')
[ "$programs" = "orvexdb r207host soapcontracts " ] || fail "programs installed: $programs"
for file in "$libdir/libR207.so" "$libdir/libplatform_db.so" "$datadir/applications/r207host.desktop" \
            "$datadir/icons/hicolor/scalable/apps/r207host.svg"; do
    [ -f "$root/$file" ] || fail "missing $file"
done

# Every installed binary finds the project's libraries relative to itself, never in the build tree.
for binary in "$root/$bindir"/* "$root/$libdir"/*.so; do
    runpath=$(readelf -d "$binary" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
    case $runpath in
        '$ORIGIN' | '$ORIGIN/'*) ;;
        *) fail "$binary has run path '$runpath'" ;;
    esac
    if ldd "$binary" | grep -q 'not found'; then fail "$binary: $(ldd "$binary" | grep 'not found')"; fi
done

# --help and --version on standard output with status 0, a usage error with status 2.
for program in r207host orvexdb soapcontracts; do
    "$root/$bindir/$program" --help | grep -qi usage || fail "$program --help"
    [ "$("$root/$bindir/$program" --version)" = "$program $version" ] || fail "$program --version"
    status=0
    "$root/$bindir/$program" --no-such-option 2> "$work/usage.txt" > /dev/null || status=$?
    [ $status -eq 2 ] && grep -qi usage "$work/usage.txt" || fail "$program: bad option gave status $status"
done

# The installed console creates a demo database and queries it with its options; the installed host
# writes the report from it, loading the module from its installed place (no --module).
export ORVEXDB_PASSWORD=Pinstall1 ORVEXDB_ROLE_PASSWORD=Pinstall2
export R207_PASSWORD=$ORVEXDB_PASSWORD R207_ROLE_PASSWORD=$ORVEXDB_ROLE_PASSWORD
export R207_MODULE_CONFIG=$work/absent.conf
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
"$root/$bindir/orvexdb" create "$work/demo.orvexdb" --scale 3000 > /dev/null
answer=$(echo 'select :n + 1 x from dual;' | "$root/$bindir/orvexdb" sql "$work/demo.orvexdb" --user ORVEX --bind n=int:41)
[ "$answer" = $'X\n42' ] || fail "orvexdb sql answered: $answer"
status=0
"$root/$bindir/orvexdb" sql "$work/demo.orvexdb" --bind n=int:x < /dev/null 2> /dev/null || status=$?
[ $status -eq 2 ] || fail "orvexdb sql: a bad --bind gave status $status"
(cd "$work" && "$root/$bindir/r207host" --db "$work/demo.orvexdb" --user SUPERVISOR --pdf report.pdf) \
    > "$work/host.txt" 2>&1 || fail "installed host: $(cat "$work/host.txt")"
grep -q "Wrote the R207 report to $work/report.pdf" "$work/host.txt" && [ -s "$work/report.pdf" ] ||
    fail "no report written: $(cat "$work/host.txt")"

# A user with no configuration at all: the installed host makes the personal demo set-up, private to
# the user, and then opens it without being told where it is.
(
    unset R207_PASSWORD R207_ROLE_PASSWORD R207_MODULE_CONFIG
    export XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
    "$root/$bindir/r207host" --create-demo > "$work/demo.txt" 2>&1 || fail "--create-demo: $(cat "$work/demo.txt")"
    [ "$(stat -c %a "$XDG_CONFIG_HOME/r207/module.conf")" = 600 ] || fail "the module configuration is not private"
    [ "$(stat -c %a "$XDG_DATA_HOME/r207")" = 700 ] || fail "the demo database's folder is not private"
    cd "$work" && "$root/$bindir/r207host" --pdf first.pdf > "$work/first.txt" 2>&1 ||
        fail "installed host on the new demo: $(cat "$work/first.txt")"
)
echo "installed tree checked"
