#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks that the folder libraries keep to their layers: the order is that of the
# vorlax_core_library() declarations in the top-level CMakeLists.txt, from the bottom. Every
# file of a folder library may include only headers of its own folder and of folders below it
# that its library is declared to use, and a library may be declared to use only libraries below
# it. The toolkit layer gui/ sits above them all: it may include every folder, no folder library
# may include it, and toolkit files (*_gtk.cpp) live nowhere else; nor do the toolkit's and the
# window system's headers (<gtk/...>, <gdk/...>, <X11/...>, <pango/...>, <cairo...>, <atk/...>),
# which only gui/ and the benchmarks (bench/) include: no folder library and not the stand-in
# tool (sim/). No CMakeLists.txt links a group of libraries.
# Usage: check-layers.sh SOURCE_DIR
set -euo pipefail
root="${1:?usage: check-layers.sh SOURCE_DIR}"
failures=0
fail() { echo "$*" >&2; failures=$((failures + 1)); }

# A toolkit or window-system header, included with angle brackets.
# A toolkit or window-system header, in angle brackets or quotes.
toolkit_header='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\(\(gtk\|gdk\|X11\|pango\|atk\)[/-]\|cairo\)'
refuse_toolkit_headers() {  # file
  local line
  while IFS=: read -r line included; do
    fail "${1#"$root"/}:$line includes $included: only gui/ and bench/ use the toolkit's headers"
  done < <(grep -n "$toolkit_header" "$1" | sed 's/^\([0-9]*\):[^<"]*\([<"][^>"]*[>"]\).*/\1:\2/' || true)
}

declare -A rank uses
folders=()
while read -r folder deps; do
  rank[$folder]=${#folders[@]}
  folders+=("$folder")
  uses[$folder]=" $folder ${deps//core_/} "
done < <(sed -n 's/^vorlax_core_library(\([a-z_]*\)\(.*\))\s*\(#.*\)\?$/\1 \2/p' "$root/CMakeLists.txt")
[ ${#folders[@]} -ge 2 ] || { echo "no library declarations found in $root/CMakeLists.txt" >&2; exit 1; }

for folder in "${folders[@]}"; do
  for dep in ${uses[$folder]}; do
    [ "$dep" = "$folder" ] && continue
    if [ -z "${rank[$dep]:-}" ]; then
      fail "core_$folder is declared to use core_$dep, which is no folder library"
    elif [ "${rank[$dep]}" -ge "${rank[$folder]}" ]; then
      fail "core_$folder is declared to use core_$dep, which is not below it"
    fi
  done
  for file in "$root/$folder"/*.h "$root/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    case "$file" in *_gtk.cpp) fail "${file#"$root"/} uses the toolkit: it belongs in gui/" ;; esac
    refuse_toolkit_headers "$file"
    while IFS=: read -r line included; do
      target="${included%%/*}"
      if [ "$target" = gui ]; then
        fail "${file#"$root"/}:$line includes $included: no folder library uses the toolkit layer"
        continue
      fi
      [ -n "${rank[$target]:-}" ] || continue  # not a folder of the program
      case "${uses[$folder]}" in
        *" $target "*) ;;
        *) fail "${file#"$root"/}:$line includes $included: core_$folder does not use core_$target" ;;
      esac
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/' || true)
  done
done

for file in "$root"/sim/*.h "$root"/sim/*.cpp; do
  [ -e "$file" ] && refuse_toolkit_headers "$file"
done

while IFS= read -r lists; do
  if grep -n -- '--start-group\|LINK_GROUP' "$lists"; then
    fail "${lists#"$root"/} links a group of libraries"
  fi
done < <(find "$root" -name CMakeLists.txt -not -path '*/build*')

[ "$failures" -eq 0 ] || { echo "$failures layering problem(s)" >&2; exit 1; }
echo "layers: ${folders[*]} gui (from the bottom), no cycle"
