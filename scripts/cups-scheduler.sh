#!/usr/bin/env bash
# A throwaway CUPS scheduler for tests and for trying printing by hand, apart from the machine's own:
# its configuration, spool, cache and logs live in DIR, it listens only on a socket in DIR, shares
# nothing and looks for no network printers.
#   cups-scheduler.sh start DIR  starts it (creating DIR's contents on first use) and prints its
#                                socket, the value for CUPS_SERVER. Its queues:
#                                  R207    accepts jobs; the scheduler's default
#                                  Recusa  refuses jobs, as a queue taken out of service does
#   cups-scheduler.sh stop DIR   stops it; DIR stays, so the caller decides when to delete it
# The queues are raw and print on nothing (/dev/null); every job's document stays in the spool as
# the program sent it (DIR/spool/dJJJJJ-001 for job J), and its attributes (copies, page-ranges) on
# the scheduler, for whoever checks what was printed.
set -euo pipefail

usage() {
    echo "usage: $0 start|stop DIR" >&2
    exit 2
}

[ $# -eq 2 ] || usage
command=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd)
socket=$dir/cups.sock
pidfile=$dir/cupsd.pid

running() {
    [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}

write_config() {
    mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" "$dir/log"
    local owner
    if [ "$(id -u)" -eq 0 ]; then
        # As root the scheduler drops to lp for its helpers, which must reach the spool.
        owner=$'User lp\nGroup lp\nSystemGroup root'
        chmod 755 "$dir"
    else
        # As anyone else everything runs as that user.
        owner="SystemGroup $(id -gn)"
    fi
    cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
StateDir $dir/state
CacheDir $dir/cache
RequestRoot $dir/spool
TempDir $dir/spool/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
$owner
CONF
    cat >"$dir/etc/cupsd.conf" <<CONF
Listen $socket
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
LogLevel warn
PreserveJobHistory Yes
PreserveJobFiles Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues none
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
}

add_queues() {
    local queue
    for queue in R207 Recusa; do
        lpadmin -h "$socket" -p "$queue" -E -v file:///dev/null
    done
    lpadmin -h "$socket" -d R207
    cupsreject -h "$socket" -r "fora de serviço" Recusa
}

start() {
    if running; then
        echo "$socket"
        return
    fi
    local fresh=0
    [ -f "$dir/etc/cupsd.conf" ] || fresh=1
    [ "$fresh" -eq 0 ] || write_config
    rm -f "$socket"
    # In the foreground as far as cupsd knows, in the background here: its pid is then ours to keep.
    nohup /usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
        >"$dir/log/cupsd.out" 2>&1 </dev/null &
    echo $! >"$pidfile"
    local tries=0
    until [ -S "$socket" ] && lpstat -h "$socket" -r >/dev/null 2>&1; do
        if ! running || [ $((tries += 1)) -gt 100 ]; then
            cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
            echo "$0: the scheduler in $dir did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    [ "$fresh" -eq 0 ] || add_queues
    echo "$socket"
}

stop() {
    running || return 0
    local pid
    pid=$(cat "$pidfile")
    kill -TERM "$pid"
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$pidfile"
}

case $command in
start) start ;;
stop) stop ;;
*) usage ;;
esac
