#!/bin/sh
# Builds the benchmarks into build/ (installing the dependencies first) and runs every one;
# each prints its figures against a baseline measured in the same run, and the target.
# TOLVAN_BUILD_DIR and TOLVAN_JOBS choose another build folder and job count.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVAN_BUILD_DIR:-$root/build}
jobs=${TOLVAN_JOBS:-$(nproc)}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVAN_BENCH=ON >/dev/null

benches=""
for source in "$root"/bench/*_bench.cpp; do
  benches="$benches $(basename "$source" .cpp)"
done
# shellcheck disable=SC2086
cmake --build "$build" -j"$jobs" --target $benches >/dev/null

failed=0
for name in $benches; do
  echo "== $name"
  "$build/bench/$name" || failed=1
done
exit $failed
