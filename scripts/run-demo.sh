#!/bin/sh
# Installs, builds the programs (not the tests) and starts node 1 of the demo board. The
# board is copied to run/ the first time (the shipped board/ is never changed by a running
# node); later runs keep run/ as it is.
# Extra arguments go to the node (e.g. NODE2, --headless).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" programs
if [ ! -d "$root/run" ]; then
  cp -R "$root/board" "$root/run"
fi
cd "$root/run"
echo "Tolvan node starting; connect with:  telnet 127.0.0.1 2323"
exec "$root/build/tolvan" "$@"
