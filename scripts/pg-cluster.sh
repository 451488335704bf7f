#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for tests and for trying a plant database by hand.
#   pg-cluster.sh start DIR    creates a cluster in DIR (if none is there yet), starts it on a free
#                              loopback port and prints a superuser's libpq connection string
#   pg-cluster.sh restart DIR  restarts it on the same port (for tests of a server that goes away)
#   pg-cluster.sh stop DIR     stops it; DIR stays, so the caller decides when to delete it
#   pg-cluster.sh standby DIR PRIMARY_DIR
#                              makes DIR a streaming standby of the running cluster in PRIMARY_DIR
#                              (pg_basebackup -R), starts it on a port of its own and prints its string
#   pg-cluster.sh promote DIR  promotes a standby to a primary
#   pg-cluster.sh kill DIR     stops it at once (-m immediate), as when its machine goes down
#   pg-cluster.sh tls DIR NAME gives the server a self-signed certificate for the host name NAME and
#                              turns TLS on; prints the certificate's path (a client's sslrootcert)
# The superuser's password is random and sits only in DIR/pgpass, which the printed string names as
# its passfile: the string can be logged without giving the password away. Durability is switched
# off (fsync, synchronous_commit): nothing in a test cluster is worth the waiting.
set -euo pipefail

pg_bin=${PG_BIN:-/usr/lib/postgresql/15/bin}

usage() {
    echo "usage: $0 start|restart|stop|promote|kill DIR, $0 standby DIR PRIMARY_DIR, $0 tls DIR NAME" >&2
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

connection_string() {
    echo "host=127.0.0.1 port=$(cat "$1/port") dbname=postgres user=postgres passfile=$1/pgpass"
}

# The standby streams from the primary as its superuser, with a password file of its own that the
# server's user can read.
create_standby() {
    local dir=$1 primary=$2 port password
    port=$(free_port)
    [ "$(id -u)" -ne 0 ] || chown postgres: "$dir"
    password=$(cut -d: -f5 "$primary/pgpass")
    (umask 077; printf '127.0.0.1:%s:*:postgres:%s\n' "$(cat "$primary/port")" "$password" >"$dir/replication-pass")
    [ "$(id -u)" -ne 0 ] || chown postgres: "$dir/replication-pass"
    as_owner env PGPASSFILE="$dir/replication-pass" "$pg_bin/pg_basebackup" -D "$dir/data" -R -X stream \
        -h 127.0.0.1 -p "$(cat "$primary/port")" -U postgres >"$dir/basebackup.log" 2>&1 ||
        { cat "$dir/basebackup.log" >&2; exit 1; }
    as_owner tee -a "$dir/data/postgresql.conf" >/dev/null <<CONF
port = $port
CONF
    (umask 077; printf '127.0.0.1:%s:*:postgres:%s\n' "$port" "$password" >"$dir/pgpass")
    echo "$port" >"$dir/port"
}

start_cluster() {
    local dir=$1
    as_owner "$pg_bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 "$2" >/dev/null ||
        { cat "$dir/server.log" >&2; exit 1; }
}

[ $# -ge 2 ] || usage
command=$1
dir=$2

case "$command" in
start)
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    [ -f "$dir/data/PG_VERSION" ] || create_cluster "$dir"
    start_cluster "$dir" start
    connection_string "$dir"
    ;;
standby)
    [ $# -eq 3 ] || usage
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    primary=$(cd "$3" && pwd)
    [ -f "$dir/data/PG_VERSION" ] || create_standby "$dir" "$primary"
    start_cluster "$dir" start
    connection_string "$dir"
    ;;
promote)
    dir=$(cd "$dir" && pwd)
    as_owner "$pg_bin/pg_ctl" -D "$dir/data" -w -t 60 promote >/dev/null
    ;;
kill)
    dir=$(cd "$dir" && pwd)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$pg_bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
    fi
    ;;
tls)
    [ $# -eq 3 ] || usage
    dir=$(cd "$dir" && pwd)
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$3" -addext "subjectAltName=DNS:$3" \
        -keyout "$dir/data/server.key" -out "$dir/data/server.crt" >"$dir/openssl.log" 2>&1 ||
        { cat "$dir/openssl.log" >&2; exit 1; }
    chmod 600 "$dir/data/server.key"
    [ "$(id -u)" -ne 0 ] || chown postgres: "$dir/data/server.key" "$dir/data/server.crt"
    cp "$dir/data/server.crt" "$dir/root.crt"
    as_owner tee -a "$dir/data/postgresql.conf" >/dev/null <<CONF
ssl = on
CONF
    as_owner "$pg_bin/pg_ctl" -D "$dir/data" reload >/dev/null
    # A reload is only asked for: wait until the server offers TLS.
    for _ in $(seq 50); do
        PGPASSFILE=$dir/pgpass psql "host=127.0.0.1 port=$(cat "$dir/port") user=postgres dbname=postgres sslmode=require" \
            -Atqc 'select 1' >/dev/null 2>&1 && break
        sleep 0.1
    done
    echo "$dir/root.crt"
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
