#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Start-up and exit of the built program with a device database of 20,000 devices in 20
# families next to an empty database, and with 20,000 families next to 20 families: time from
# the start to the end of start-up (the window is shown and the process has gone idle), and
# from the window manager's close request to the end of the process; medians of runs that
# alternate the two databases.
# Usage: startup_exit.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$(cd "${1:-$root/build}" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$build"
fi
. "$here/startup_measure.sh"

make_db() {  # directory, devices, families
  python3 - "$1/picDB.ini" "$2" "$3" <<'PY'
import sys
path, count, families = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(path, "w") as out:
    per = max(count // max(families, 1), 1)
    for family in range(families if count else 0):
        out.write("[PIC%05d]\n" % family)
        for n in range(per):
            out.write("PIC%05dF%05d = %d\n" % (family, n, (8, 14, 18, 28, 40)[n % 5]))
PY
}

mkdir -p "$work/empty" "$work/full" "$work/few" "$work/many"
make_db "$work/empty" 0 0
make_db "$work/full" 20000 20
make_db "$work/few" 20 20
make_db "$work/many" 20000 20000
program="$build/vorlaxgui"
title="vorlaxGUI Vers"
read -r empty_start empty_exit _ full_start full_exit _ < <(
  alternate 7 "$work/empty" "$program" "$title" "$work/full" "$program" "$title")
read -r few_start few_exit _ many_start many_exit _ < <(
  alternate 9 "$work/few" "$program" "$title" "$work/many" "$program" "$title")
report() {  # what, base name, base seconds, name, seconds, target
  awk -v what="$1" -v bn="$2" -v b="$3" -v n="$4" -v v="$5" -v t="$6" 'BEGIN {
    printf "%s, %s: %.3f s; %s: %.3f s; ratio %.2f (target: at most %s)\n", what, bn, b, n, v, v / b, t
  }'
}
report "start-up" "empty database" "$empty_start" "20,000 devices in 20 families" "$full_start" 1.5
report "exit" "empty database" "$empty_exit" "20,000 devices in 20 families" "$full_exit" 1.5
report "start-up" "20 families" "$few_start" "20,000 families" "$many_start" 1.3
report "exit" "20 families" "$few_exit" "20,000 families" "$many_exit" 1.5

# Files as large as they come: a 100 MB info.txt, a 100 MB picDB.ini and a settings file with one
# line of 50 MB. The program reads each only up to its bound: it is usable within 2 s and stays
# under 300 MB.
mkdir -p "$work/huge"
python3 - "$work/huge" <<'PY'
import os, sys
d = sys.argv[1]
with open(os.path.join(d, "info.txt"), "w") as out:
    out.write(("x" * 79 + "\n") * (100 * 1000 * 1000 // 80))
with open(os.path.join(d, "picDB.ini"), "w") as out:
    out.write("".join("[PIC%07d]\nPIC%07dF1 = 18\n" % (n, n) for n in range(2500000)))
with open(os.path.join(d, "vorlaxGUI.ini"), "w") as out:
    out.write("[Misc]\nFont = " + "M" * (50 * 1000 * 1000) + "\n")
PY
read -r empty_start _ empty_peak < <(measure "$work/empty" "$build/vorlaxgui" "vorlaxGUI Vers")
read -r huge_start _ huge_peak < <(measure "$work/huge" "$build/vorlaxgui" "vorlaxGUI Vers")
awk -v b="$empty_start" -v v="$huge_start" -v bp="$empty_peak" -v vp="$huge_peak" 'BEGIN {
  printf "start-up with 100 MB files: %.3f s (target: under 2 s), %.2fx the empty directory\n", v, v / b
  printf "peak memory with 100 MB files: %.0f MB (target: under 300 MB), empty directory %.0f MB\n", vp / 1024, bp / 1024
}'
