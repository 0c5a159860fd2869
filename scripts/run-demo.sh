#!/bin/sh
# Installs, builds the programs (not the tests) and starts the line broker and node 1 of the
# demo board. The board is copied to run/ the first time (the shipped board/ is never changed
# by a running node); later runs keep run/ as it is. Extra arguments go to the node (e.g.
# NODE2, --headless).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" programs
if [ ! -d "$root/run" ]; then
  cp -R "$root/board" "$root/run"
fi
cd "$root/run"
# The broker takes the callers and hands them to the nodes; it goes when the node ends. One
# left running from an earlier start keeps serving (a second one says so and stops).
"$root/build/tolvan-lines" 2>>lines.err &
lines=$!
trap 'kill "$lines" 2>/dev/null || true' EXIT INT TERM
# The first telnet line of the port map, as the broker listens on it.
telnet=$(tr -d '\r' <system.cnf |
  sed -n 's/^[[:space:]]*[Cc][Oo][Mm][0-9]*[[:space:]]*=[[:space:]]*telnet:\(.*[^[:space:]]\)[[:space:]]*$/\1/p' |
  head -n 1)
host=${telnet%:*}
host=${host#[}
host=${host%]}
case "$host" in "" | 0.0.0.0 | ::) host=127.0.0.1 ;; esac
if [ -n "$telnet" ]; then
  echo "Tolvan node starting; connect with:  telnet $host ${telnet##*:}"
else
  echo "Tolvan node starting; system.cnf maps no telnet line"
fi
"$root/build/tolvan" "$@"
