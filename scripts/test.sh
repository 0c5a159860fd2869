#!/bin/sh
# Installs, builds and runs the whole test suite (unit and end-to-end).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
cd "$root/build"
ctest --output-on-failure -j2 --timeout 300
