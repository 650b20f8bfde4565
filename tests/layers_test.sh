#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The layer check passes on the source tree, and fails on copies of it with an include of a
# folder above, a library declared to use one above, an include of a folder not declared, and
# a link group, an include of the toolkit layer from a folder library, a toolkit file outside
# it, and a toolkit or window-system header in a folder library or the stand-in tool; a file of
# the toolkit layer may include any folder and the toolkit's headers, and a folder library GLib.
# Usage: layers_test.sh SOURCE_DIR
set -euo pipefail
root="$(cd "${1:?usage: layers_test.sh SOURCE_DIR}" && pwd)"
check="$root/scripts/check-layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

bash "$check" "$root" || { echo "the source tree breaks its layers" >&2; exit 1; }

# The folder libraries as CMakeLists.txt declares them, the toolkit layer and the stand-in tool.
folders="$(sed -n 's/^vorlax_core_library(\([a-z_]*\).*/\1/p' "$root/CMakeLists.txt" | tr '\n' ' ')gui sim"

copy() {  # a fresh copy of the files the check reads
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp "$root/CMakeLists.txt" "$work/tree/"
  for folder in $folders; do
    mkdir -p "$work/tree/$folder"
    cp "$root/$folder"/*.h "$root/$folder"/*.cpp "$work/tree/$folder/"
  done
}

expect() {  # pass|fail, what, expected message
  local outcome=pass message
  message="$(bash "$check" "$work/tree" 2>&1)" || outcome=fail
  if [ "$outcome" != "$1" ] || ! grep -qF -- "$3" <<<"$message"; then
    echo "$2: expected to $1 with \"$3\", got ($outcome):" >&2
    echo "$message" >&2
    failures=$((failures + 1))
  fi
}

copy
printf '#include "selection/selection_rules.h"\n' >> "$work/tree/tool/command_line.cpp"
expect fail "an include of a folder above" \
  "tool/command_line.cpp:$(wc -l < "$work/tree/tool/command_line.cpp") includes selection/selection_rules.h: core_tool does not use core_selection"

copy
printf '#include "models/line_reader.h"\n' >> "$work/tree/storage/new_header.h"
expect fail "an include in a header" "storage/new_header.h:1 includes models/line_reader.h"

copy
sed -i 's/^vorlax_core_library(models \([^)]*\))/vorlax_core_library(models \1 core_tool)/' \
  "$work/tree/CMakeLists.txt"
expect fail "a declared use of a library above" "core_models is declared to use core_tool, which is not below it"

copy
sed -i 's/^vorlax_core_library(tool [^)]*)/vorlax_core_library(tool core_models core_base)/' \
  "$work/tree/CMakeLists.txt"
expect fail "an include of a folder below that is not declared" "core_tool does not use core_storage"

copy
printf 'target_link_libraries(x -Wl,--start-group a b -Wl,--end-group)\n' >> "$work/tree/CMakeLists.txt"
expect fail "a link group" "CMakeLists.txt links a group of libraries"

copy
printf '#include "gui/widgets.h"\n' >> "$work/tree/base/window.cpp"
expect fail "an include of the toolkit layer from the lowest folder" \
  "base/window.cpp:$(wc -l < "$work/tree/base/window.cpp") includes gui/widgets.h: no folder library uses the toolkit layer"

copy
printf '#include "gui/console_view.h"\n' >> "$work/tree/selection/selection.h"
expect fail "an include of the toolkit layer from the highest folder" \
  "selection/selection.h:$(wc -l < "$work/tree/selection/selection.h") includes gui/console_view.h"

copy
cp "$work/tree/gui/events_gtk.cpp" "$work/tree/models/events_gtk.cpp"
expect fail "a toolkit file in a folder library" "models/events_gtk.cpp uses the toolkit: it belongs in gui/"

copy
printf '#include "selection/selection.h"\n' >> "$work/tree/gui/widgets_gtk.cpp"
expect pass "an include in a file of the toolkit layer" "no cycle"

# The toolkit's and the window system's headers: file | included | refused (1) or not (0).
toolkit_cases=(
  "storage/ini_file.cpp|<gtk/gtk.h>|1"
  "base/window.h|<X11/Xlib.h>|1"
  "tool/process.cpp|<cairo.h>|1"
  "models/console_log.cpp|<pango/pango.h>|1"
  "control/dispatch.cpp|<atk/atk.h>|1"
  "selection/selection.h|<gdk/gdkx.h>|1"
  "tool/reading_loop.cpp|<gdk-pixbuf/gdk-pixbuf.h>|1"
  "storage/settings.cpp|\"gtk/gtk.h\"|1"
  "sim/main.cpp|<X11/Xutil.h>|1"
  "gui/widgets_gtk.cpp|<gtk/gtk.h>|0"
  "gui/console_view_gtk.cpp|<cairo.h>|0"
  "storage/ini_file.cpp|<glib.h>|0"
)
for row in "${toolkit_cases[@]}"; do
  IFS='|' read -r file included refused <<<"$row"
  copy
  printf '  #  include %s\n' "$included" >> "$work/tree/$file"
  if [ "$refused" = 1 ]; then
    expect fail "$included in $file" \
      "$file:$(wc -l < "$work/tree/$file") includes $included: only gui/ and bench/ use the toolkit's headers"
  else
    expect pass "$included in $file" "no cycle"
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "the layer check holds and catches each kind of break"
