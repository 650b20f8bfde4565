#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Start-up of the built program with 2,000 small HEX files as arguments, against the same with
# 200: time from the start to the end of start-up (the window is shown, every file has its tab,
# and the process has gone idle); medians of runs that alternate the two. Linear cost would be a
# ratio of 10.
# Usage: many_files.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$(cd "${1:-$root/build}" && pwd)"
. "$here/needs_display.sh" "$build"
. "$here/startup_measure.sh"

# A folder of COUNT HEX files of a few records each, and a start script that opens them all.
make_files() {  # name, count
  local dir="$work/$1"
  mkdir -p "$dir/hex"
  python3 - "$dir/hex" "$2" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for n in range(count):
    with open(os.path.join(folder, "file%05d.hex" % n), "w") as out:
        out.write(":0400000000300028A4\n:02400E00F23F7F\n:00000001FF\n")
PY
  printf '#!/bin/sh\nexec "%s" "%s"/hex/*.hex\n' "$build/vorlaxgui" "$dir" > "$dir/start"
  chmod +x "$dir/start"
}

make_files few 200
make_files many 2000
title="vorlaxGUI Vers"
read -r few_start _ _ many_start _ _ < <(
  alternate 3 "$work/few" "$work/few/start" "$title" "$work/many" "$work/many/start" "$title")
awk -v b="$few_start" -v v="$many_start" 'BEGIN {
  printf "start-up with HEX files as arguments, 200 files: %.3f s; 2,000 files: %.3f s; ratio %.2f (target: at most 12, linear is 10)\n", b, v, v / b
}'
