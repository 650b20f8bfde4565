#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Start-up of the program against the floor of any GTK 2 program: a window holding one label
# (bench/baseline_window), started the same way in the same directory. Start-up is the time from
# the start of the process to a shown window whose process has gone idle; each figure is the
# median of runs that alternate the two programs, in an empty directory and in the demo
# directory (the demo's device database, info.txt, and the simulator as the tool it probes).
# Usage: startup_floor.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$(cd "${1:-$root/build}" && pwd)"
. "$here/needs_display.sh" "$build"
baseline="$(VORLAX_BUILD_DIR="$build" "$here/build_target.sh" baseline_window)"
window_alone="$(VORLAX_BUILD_DIR="$build" "$here/build_target.sh" window_alone)"
. "$here/startup_measure.sh"
runs=${VORLAX_STARTUP_RUNS:-9}

mkdir -p "$work/empty" "$work/demo/tool"
cp "$root/demo/info.txt" "$root/demo/picDB.ini" "$work/demo/"
cp "$build/sim/vorlax" "$work/demo/tool/vorlax"
printf '[vorlax]\nPath2vorlax = %s/tool/\n' "$work/demo" > "$work/demo/vorlaxGUI.ini"

compare() {  # directory, what
  local floor_start floor_peak program_start program_peak alone_start
  read -r floor_start _ floor_peak program_start _ program_peak < <(
    alternate "$runs" "$1" "$baseline" "baseline window" "$1" "$build/vorlaxgui" "vorlaxGUI Vers")
  awk -v what="$2" -v b="$floor_start" -v v="$program_start" -v bp="$floor_peak" \
      -v vp="$program_peak" -v n="$runs" 'BEGIN {
    printf "start-up %s, window with one label: %.3f s; vorlaxGUI: %.3f s; ratio %.2f (target: at most 1.15; median of %d)\n", what, b, v, v / b, n
    printf "peak memory at start %s: window with one label %.1f MB; vorlaxGUI %.1f MB\n", what, bp / 1024, vp / 1024
  }'
}

compare "$work/empty" "in an empty directory"
compare "$work/demo" "in the demo directory"

# Where the floor of this program lies: its window built alone (every widget, no start-up of
# its own) against the window with one label, both in the demo directory.
read -r floor_start _ _ alone_start _ _ < <(
  alternate "$runs" "$work/demo" "$baseline" "baseline window" "$work/demo" "$window_alone" "window alone")
awk -v b="$floor_start" -v v="$alone_start" 'BEGIN {
  printf "(for comparison) start-up of the program'"'"'s window built alone: %.3f s, %.2f times the window with one label\n", v, v / b
}'
