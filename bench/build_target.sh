#!/bin/bash
# Builds one benchmark program of the build directory VORLAX_BUILD_DIR (default build/) and
# prints its path; the build's own output goes to standard error.
# Usage: build_target.sh TARGET
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORLAX_BUILD_DIR:-$root/build}"
cmake --build "$build" --target "${1:?usage: build_target.sh TARGET}" -j"$(nproc)" >&2
echo "$build/bench/$1"
