#!/bin/bash
# Builds the benchmark driver from a clean tree and prints its path. The GUI library comes from
# the build directory BUILD_DIR (default build-bench); when the top-level build includes bench/,
# the driver is a target of that build, otherwise bench/ is configured on its own next to it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
{
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  if grep -q '^add_subdirectory(bench)' "$root/CMakeLists.txt"; then
    cmake --build "$build" --target bench_driver -j"$(nproc)"
    driver="$build/bench/bench_driver"
  else
    cmake --build "$build" --target vorlax_gui -j"$(nproc)"
    cmake -S "$root/bench" -B "$build/bench-standalone" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVORLAX_BUILD_DIR="$build"
    cmake --build "$build/bench-standalone" --target bench_driver -j"$(nproc)"
    driver="$build/bench-standalone/bench_driver"
  fi
} >&2
echo "$driver"
