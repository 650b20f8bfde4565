#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Oversized tool lines: a listing whose last line has 100,000,000 characters and no line feed,
# read by the sync, and a detection line with a 5 MB name, read by autodetection; next to
# reading the same output with cat in the same run. Each prints its time and the program's
# peak resident memory. Then a device operation whose tool writes 100,000,000 bytes on standard
# error without a line feed: shown in pieces, the whole process stays near the console's text.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/needs_display.sh" "$@"
driver="$("$here/build_target.sh" bench_driver)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/sync" "$work/detect" "$work/errors"
{ printf 'Database listing\n---\nPIC12F675   8\nPIC16F'; head -c 100000000 /dev/zero | tr '\000' 7; } \
  > "$work/sync/output.txt"
{ printf 'detected Type: PIC16F'; head -c 5000000 /dev/zero | tr '\000' 8; echo ' Revision: 01'; } \
  > "$work/detect/output.txt"
head -c 100000000 /dev/zero | tr '\000' e > "$work/errors/error-output.txt"
printf '#!/bin/sh\nexec cat "%s" >&2\n' "$work/errors/error-output.txt" > "$work/errors/vorlax"
chmod +x "$work/errors/vorlax"
for dir in sync detect; do
  printf '#!/bin/sh\nexec cat "%s"\n' "$work/$dir/output.txt" > "$work/$dir/vorlax"
  chmod +x "$work/$dir/vorlax"
done

best() { printf '%s\n' "$@" | sort -g | head -n 1; }
field() { awk -v k="$1" '$1 == k { print $2 }' <<<"$2"; }
now() { date +%s.%N; }
measure() {  # label, tool directory, driver mode
  local runs=() cat_runs=() peak=0 result s
  for _ in 1 2 3; do
    result="$("$driver" "$2/" "$3")"
    runs+=("$(field wall "$result")")
    p="$(field peak_kb "$result")"
    [ "$p" -gt "$peak" ] && peak=$p
    s=$(now); "$2/vorlax" > /dev/null; cat_runs+=("$(awk -v a="$s" -v b="$(now)" 'BEGIN { print b - a }')")
  done
  awk -v label="$1" -v t="$(best "${runs[@]}")" -v c="$(best "${cat_runs[@]}")" -v kb="$peak" 'BEGIN {
    printf "%s (best of 3): %.3f s, peak memory %.0f MB (target: under 2 s, under 300 MB); the same output through cat: %.3f s\n", label, t, kb / 1024, c }'
}
measure "sync of a listing whose last line has 100,000,000 characters" "$work/sync" sync
measure "autodetection reporting a 5 MB name" "$work/detect" autodetect
peak=0
for _ in 1 2 3; do
  p="$(field peak_kb "$("$driver" "$work/errors/")")"
  [ "$p" -gt "$peak" ] && peak=$p
done
awk -v kb="$peak" 'BEGIN {
  printf "a device operation writing 100,000,000 bytes on standard error without a line feed: peak memory %.0f MB, %.2f times the text (target: under 1.5 times)\n", kb / 1024, kb * 1024 / 100000000 }'
