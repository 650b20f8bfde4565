#!/bin/bash
# Builds and runs the console log benchmark: peak memory for a million full lines (target under
# 100 MB for the whole process) and the speed of pushing 50 MB of tool output through the log.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
sources=()
for f in "$root"/views/*.cpp; do
  case "$f" in *_gtk.cpp) ;; *) sources+=("$f") ;; esac  # the display-free part only
done
# shellcheck disable=SC2046
g++ -std=c++17 -O2 -Wall -Wextra -Wshadow -I"$root" \
  "$root/bench/console_memory_bench.cpp" "${sources[@]}" "$root/app/text.cpp" \
  "$root/app/app_state.cpp" "$root/app/window.cpp" "$root/app/file_filters.cpp" \
  $(pkg-config --cflags --libs glib-2.0) -o "$out/console_memory_bench"
"$out/console_memory_bench"
