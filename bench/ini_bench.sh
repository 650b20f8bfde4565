#!/bin/bash
# Builds and runs the INI benchmark: writing and loading 20,000 keys in 20 groups with IniFile
# next to GLib's GKeyFile on the same file; target: no slower than GKeyFile.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
sources=()
for f in "$root"/storage/*.cpp "$root"/app/text.cpp; do
  case "$f" in *_gtk.cpp) ;; *) sources+=("$f") ;; esac  # the display-free part only
done
# shellcheck disable=SC2046
g++ -std=c++17 -O2 -Wall -Wextra -Wshadow -I"$root" "$root/bench/ini_bench.cpp" "${sources[@]}" \
  $(pkg-config --cflags --libs glib-2.0) -o "$out/ini_bench"
"$out/ini_bench"
