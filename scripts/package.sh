#!/bin/sh
# Builds the Debian package: tolvan_<version>_<arch>.deb in the directory given (default:
# the repository's top). The programs are built in build-package/ without the tests.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root}" && cd "${1:-$root}" && pwd)
"$root/scripts/install-deps.sh"
build="$root/build-package"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVAN_TESTS=OFF \
  -DTOLVAN_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
for deb in "$build"/cpack/tolvan_*.deb; do
  cp "$deb" "$out/"
  echo "$out/$(basename "$deb")"
done
