#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Console throughput: a tool writes 50 MB of text lines; how long the front end takes from the
# start of RunTool to its end (every chunk appended to the console and drawn, the window kept
# painted), next to the same output into /dev/null, shown by xterm, and read by fold -w 80.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/needs_display.sh" "$@"
driver="$("$here/build_target.sh" bench_driver)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# 50 MB of lines of 0 to 99 characters (some wrap at 80); the console lines they must give:
# one per line feed, one more per wrap, the open line and the two closing lines.
expected=$(awk -v out="$work/data.txt" 'BEGIN {
  srand(7)
  s = "The quick brown fox jumps over the lazy dog 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz"
  n = 0; lines = 0
  while (n < 52428800) {
    l = substr(s, 1, int(rand() * 100)); print l > out
    n += length(l) + 1; lines += 1 + int(length(l) / 80)
  }
  print lines + 3 }')
mb=$(awk -v b="$(stat -c %s "$work/data.txt")" 'BEGIN { printf "%.1f", b / 1048576 }')
mkdir "$work/tool"
printf '#!/bin/sh\nexec cat "%s"\n' "$work/data.txt" > "$work/tool/vorlax"
chmod +x "$work/tool/vorlax"
cat "$work/data.txt" > /dev/null  # into the page cache

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
best() { printf '%s\n' "$@" | sort -g | head -n 1; }

front=() lines=""
for _ in 1 2 3; do
  result="$("$driver" "$work/tool/")"
  front+=("$(awk '$1 == "wall" { printf "%.3f", $2 }' <<<"$result")")
  lines="$(awk '$1 == "lines" { print $2 }' <<<"$result")"
done
front_s=$(best "${front[@]}")

null=()
for _ in 1 2 3; do
  s=$(now); "$work/tool/vorlax" > /dev/null; null+=("$(elapsed "$s" "$(now)")")
done
null_s=$(best "${null[@]}")

fold_runs=()
for _ in 1 2 3; do
  s=$(now); "$work/tool/vorlax" | fold -w 80 > /dev/null; fold_runs+=("$(elapsed "$s" "$(now)")")
done
fold_s=$(best "${fold_runs[@]}")

xterm_s=""
if command -v xterm > /dev/null; then
  s=$(now); xterm -e "$work/tool/vorlax"; xterm_s=$(elapsed "$s" "$(now)")
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }
echo "output: $mb MB of text lines; console lines shown: $lines of $expected expected"
echo "front end (RunTool into the console, best of 3): $front_s s"
echo "tool into /dev/null (the limit): $null_s s; front end takes $(ratio "$front_s" "$null_s")x as long"
if [ -n "$xterm_s" ]; then
  echo "xterm under the same X server: $xterm_s s; front end is $(ratio "$xterm_s" "$front_s")x faster (target: at least 10x)"
else
  echo "xterm under the same X server: not installed (target: front end at least 10x faster)"
fi
echo "fold -w 80 on the same pipe (best of 3): $fold_s s; front end takes $(ratio "$front_s" "$fold_s")x as long (target: within 1.5x)"
