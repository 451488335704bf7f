#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for tests and for trying a plant database by hand.
#   pg-cluster.sh start DIR    creates a cluster in DIR (if none is there yet), starts it on a free
#                              loopback port and prints a superuser's libpq connection string
#   pg-cluster.sh restart DIR  restarts it on the same port (for tests of a server that goes away)
#   pg-cluster.sh stop DIR     stops it; DIR stays, so the caller decides when to delete it
# The superuser's password is random and sits only in DIR/pgpass, which the printed string names as
# its passfile: the string can be logged without giving the password away. Durability is switched
# off (fsync, synchronous_commit): nothing in a test cluster is worth the waiting.
set -euo pipefail

pg_bin=${PG_BIN:-/usr/lib/postgresql/15/bin}

usage() {
    echo "usage: $0 start|restart|stop DIR" >&2
    exit 2
}

# initdb and the server refuse to run as root, so as root they run as the postgres user.
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

create_cluster() {
    local dir=$1 data=$1/data password
    password=$(python3 -c 'import secrets; print(secrets.token_hex(24))')
    [ "$(id -u)" -ne 0 ] || chown postgres: "$dir"
    local pwfile=$dir/initdb-password
    (umask 077; printf '%s\n' "$password" >"$pwfile")
    [ "$(id -u)" -ne 0 ] || chown postgres: "$pwfile"
    as_owner "$pg_bin/initdb" -D "$data" -U postgres --pwfile="$pwfile" --auth-host=scram-sha-256 \
        --auth-local=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
        { rm -f "$pwfile"; cat "$dir/initdb.log" >&2; exit 1; }
    rm -f "$pwfile"
    local port
    port=$(free_port)
    as_owner tee -a "$data/postgresql.conf" >/dev/null <<CONF
port = $port
listen_addresses = '127.0.0.1'
unix_socket_directories = ''
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 100
CONF
    (umask 077; printf '127.0.0.1:%s:*:postgres:%s\n' "$port" "$password" >"$dir/pgpass")
    echo "$port" >"$dir/port"
}

start_cluster() {
    local dir=$1
    as_owner "$pg_bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 "$2" >/dev/null ||
        { cat "$dir/server.log" >&2; exit 1; }
}

[ $# -eq 2 ] || usage
command=$1
dir=$2

case "$command" in
start)
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    [ -f "$dir/data/PG_VERSION" ] || create_cluster "$dir"
    start_cluster "$dir" start
    echo "host=127.0.0.1 port=$(cat "$dir/port") dbname=postgres user=postgres passfile=$dir/pgpass"
    ;;
restart)
    dir=$(cd "$dir" && pwd)
    start_cluster "$dir" restart
    ;;
stop)
    dir=$(cd "$dir" && pwd)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$pg_bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    fi
    ;;
*)
    usage
    ;;
esac
