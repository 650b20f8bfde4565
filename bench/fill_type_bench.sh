#!/bin/bash
# Builds and runs the type-list fill benchmark against an existing build (VORLAX_BUILD_DIR).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${VORLAX_BUILD_DIR:-$root/build}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
cmake --build "$build" --target vorlax_gui -j"$(nproc)" >/dev/null
cmake -S "$here" -B "$build/bench-standalone" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORLAX_BUILD_DIR="$build" >/dev/null
cmake --build "$build/bench-standalone" --target fill_type_bench -j"$(nproc)" >/dev/null
"$build/bench-standalone/fill_type_bench"
