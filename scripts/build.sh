#!/bin/sh
# Builds into build/ (installing the dependencies first): everything, or only the targets
# named (e.g. `build.sh programs` for the board's programs without the tests).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -eq 0 ]; then
  cmake --build "$root/build" -j"$(nproc)"
else
  cmake --build "$root/build" -j"$(nproc)" --target "$@"
fi
