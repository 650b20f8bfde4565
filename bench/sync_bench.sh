#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Database synchronisation: a listing of 20,000 device lines read by the sync, next to the same
# output through a device operation (RunTool), in the same run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/needs_display.sh" "$@"
driver="$("$here/build_target.sh" bench_driver)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { print "Database listing"; print "--------------------------------"
  for (i = 0; i < 19998; i++) printf "PIC16F%05d                   18\n", i }' > "$work/listing.txt"
printf '#!/bin/sh\nexec cat "%s"\n' "$work/listing.txt" > "$work/vorlax"
chmod +x "$work/vorlax"

best() { printf '%s\n' "$@" | sort -g | head -n 1; }
wall() { awk '$1 == "wall" { printf "%.4f", $2 }' <<<"$1"; }
sync_runs=() run_runs=() devices=""
for _ in 1 2 3 4 5; do
  result="$("$driver" "$work/" sync)"
  sync_runs+=("$(wall "$result")")
  devices="$(awk '$1 == "devices" { print $2 }' <<<"$result")"
  run_runs+=("$(wall "$("$driver" "$work/")")")
done
sync_s=$(best "${sync_runs[@]}")
run_s=$(best "${run_runs[@]}")
echo "sync of a 20,000-line listing (best of 5): $sync_s s, $devices devices (target: under 1 s)"
awk -v a="$sync_s" -v b="$run_s" 'BEGIN {
  printf "the same output through a device operation: %.4f s; the sync takes %.1fx as long (target: at most 5x)\n", b, (b > 0 ? a / b : 0) }'
