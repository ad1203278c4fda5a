#!/usr/bin/env bash
# A private CUPS scheduler with one cups-pdf queue, for printing tests. It leaves the machine's
# own CUPS alone: configuration, spool, logs, the socket and the PDFs all live in DIR. The one
# file outside DIR is the queue's cups-pdf configuration, /etc/cups/cups-pdf-QUEUE.conf (cups-pdf
# reads it only from there; it sends the PDFs, its spool and its log into DIR); the queue's name is
# unique and "stop" removes the file again.
#
#   private-cups.sh start DIR   starts cupsd, adds the queue as the default printer and prints
#                               the environment for the clients, one VAR=value a line:
#                               CUPS_SERVER (the socket), TESK_PRINTER (the queue),
#                               TESK_PDF_DIR (where cups-pdf writes the printed PDFs)
#   private-cups.sh stop DIR    stops that cupsd and removes the queue's cups-pdf configuration
#
# Runs as root (cupsd starts the cups-pdf backend as root). Needs cups, cups-client and
# printer-driver-cups-pdf.
set -euo pipefail

usage() { echo "usage: $0 start|stop DIR" >&2; exit 2; }
[[ $# -eq 2 ]] || usage
command=$1
dir=$(realpath -m "$2")

stop() {
    if [[ -f "$dir/cupsd.pid" ]]; then
        pid=$(cat "$dir/cupsd.pid")
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
            kill -9 "$pid" 2>/dev/null || true
        fi
        rm -f "$dir/cupsd.pid"
    fi
    if [[ -f "$dir/queue" ]]; then
        rm -f "/etc/cups/cups-pdf-$(cat "$dir/queue").conf"
    fi
}

start() {
    [[ $(id -u) -eq 0 ]] || { echo "$0: must run as root" >&2; exit 1; }
    mkdir -p "$dir"
    local queue
    queue="tesk-pdf-$(basename "$dir" | tr -c 'A-Za-z0-9\n' '-' | tail -c 13)$$"
    echo "$queue" > "$dir/queue"
    mkdir -p "$dir/root" "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/log" "$dir/pdf" \
             "$dir/cups-pdf-spool"
    chmod 0755 "$dir" "$dir/root" "$dir/log" "$dir/pdf"
    chown lp:lp "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp"
    chmod 0770 "$dir/spool" "$dir/cache" "$dir/state"
    chmod 1777 "$dir/tmp"
    chmod 0751 "$dir/cups-pdf-spool"

    cat > "$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
Browsing No
BrowseLocalProtocols none
DefaultShared No
DefaultAuthType None
WebInterface No
MaxJobs 100
# Finished jobs stay listed with their end state (completed, cancelled, aborted) for the tests.
PreserveJobHistory Yes
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir/root
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice No
CONF
    cat > "/etc/cups/cups-pdf-$queue.conf" <<CONF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/cups-pdf-spool
Log $dir/log
LogType 3
Label 1
CONF

    cupsd -t -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" > "$dir/log/check.log" 2>&1 || {
        cat "$dir/log/check.log" >&2; stop; exit 1; }
    setsid cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" < /dev/null > "$dir/log/cupsd.out" 2>&1 &
    echo $! > "$dir/cupsd.pid"

    export CUPS_SERVER="$dir/cups.sock"
    local up=0
    for _ in $(seq 1 100); do
        if [[ -S "$CUPS_SERVER" ]] && lpstat -r 2>/dev/null | grep -q 'is running'; then up=1; break; fi
        sleep 0.1
    done
    if [[ $up -ne 1 ]]; then
        echo "$0: cupsd did not come up" >&2
        cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
        stop; exit 1
    fi
    # The device URI names the queue's own cups-pdf configuration: cups-pdf:/NAME reads
    # /etc/cups/cups-pdf-NAME.conf.
    lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
        2>> "$dir/log/lpadmin.log" || { cat "$dir/log/lpadmin.log" >&2; stop; exit 1; }
    lpadmin -d "$queue" 2>> "$dir/log/lpadmin.log" || { cat "$dir/log/lpadmin.log" >&2; stop; exit 1; }

    echo "CUPS_SERVER=$CUPS_SERVER"
    echo "TESK_PRINTER=$queue"
    echo "TESK_PDF_DIR=$dir/pdf"
}

case "$command" in
    start) start ;;
    stop) stop ;;
    *) usage ;;
esac
