#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Processor use while a tool runs and prints nothing: RunTool with a tool that sleeps 5 s. The
# front end waits on the tool's pipes and the X connection instead of polling in a loop.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/needs_display.sh" "$@"
driver="$("$here/build_target.sh" bench_driver)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\nsleep 5\n' > "$work/vorlax"
chmod +x "$work/vorlax"
result="$("$driver" "$work/")"
awk '$1 == "wall" { wall = $2 } $1 == "cpu" { cpu = $2 }
  END {
    printf "run of a silent 5 s tool: %.3f s wall, %.3f s processor time of the front end\n", wall, cpu
    printf "processor use: %.3f %% of one core (target: under 0.5 %%)\n", 100 * cpu / wall
  }' <<<"$result"
