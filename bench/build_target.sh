#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds one benchmark program of the build directory VORLAX_BUILD_DIR (default build/) and
# prints its path. The build's output is shown only when it fails, so that the benchmarks print
# their figures alone.
# Usage: build_target.sh TARGET
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORLAX_BUILD_DIR:-$root/build}"
target="${1:?usage: build_target.sh TARGET}"
if ! log="$(cmake --build "$build" --target "$target" -j"$(nproc)" 2>&1)"; then
  printf '%s\n' "$log" >&2
  exit 1
fi
echo "$build/bench/$target"
