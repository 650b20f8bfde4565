#!/usr/bin/env bash
# Builds the INI fuzz target against the INI file and what it uses (bounded reading, text
# conversion) and runs it for a bounded time.
# Usage: tests/fuzz/run_fuzz.sh [SECONDS]   (default 60); exits non-zero on a finding.
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d /tmp/ini_fuzz_run.XXXXXX)"
trap 'rm -rf "$work"' EXIT

clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root" "$root/tests/fuzz/ini_fuzz.cpp" "$root/storage/ini_file.cpp" \
  "$root/storage/bounded_read.cpp" "$root/app/text.cpp" \
  $(pkg-config --cflags --libs glib-2.0) -o "$work/ini_fuzz"

mkdir -p "$work/corpus" "$root/tests/fuzz/findings"
cp "$root"/tests/data/ini/*.ini "$work/corpus/"
echo "fuzzing the INI reader and writer for ${seconds} s"
status=0
"$work/ini_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$root/tests/fuzz/findings/" "$work/corpus" \
  >"$work/fuzz.log" 2>&1 || status=$?
# The progress lines are many; the summary at the end says what was done.
if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/fuzz.log" >&2
  echo "FINDING: see $root/tests/fuzz/findings/" >&2
else
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/fuzz.log" || true
  rmdir "$root/tests/fuzz/findings" 2>/dev/null || true
fi
exit "$status"
