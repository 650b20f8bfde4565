#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds each fuzz target against the code it uses and runs it for a bounded time: the INI
# reader and writer, the reading of a backup found beside a file (both against the storage code:
# bounded reading, the save strategy, text conversion), and the HEX record check.
# Usage: tests/fuzz/run_fuzz.sh [SECONDS]   (default 60 per target); exits non-zero on a finding.
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d /tmp/ini_fuzz_run.XXXXXX)"
trap 'rm -rf "$work"' EXIT

ini_sources="storage/ini_file.cpp storage/ini_write_back.cpp storage/bounded_read.cpp app/text.cpp"
ini_sources+=" app/shown_path.cpp storage/file_trust.cpp app/ini_line.cpp"
# target | what it fuzzes | seed files | sources it is built with (from the top of the tree)
targets=(
  "ini_fuzz|the INI reader and writer|$root/tests/data/ini/*.ini|$ini_sources"
  "ini_backup_fuzz|the backup reader|$root/tests/data/backup/*|$ini_sources"
  "hex_check_fuzz|the HEX record check|$root/demo/*.hex $root/tests/e2e/fixtures/*.hex|views/hex_check.cpp"
)
mkdir -p "$root/tests/fuzz/findings"
status=0
for row in "${targets[@]}"; do
  IFS='|' read -r target what seeds sources <<<"$row"
  # shellcheck disable=SC2086  # the source list is meant to split
  clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$root" "$root/tests/fuzz/$target.cpp" $(printf "$root/%s " $sources) \
    $(pkg-config --cflags --libs glib-2.0) -o "$work/$target"
  mkdir -p "$work/corpus-$target"
  # shellcheck disable=SC2086  # the seed pattern is meant to expand
  cp $seeds "$work/corpus-$target/"
  echo "fuzzing $what for ${seconds} s"
  "$work/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$root/tests/fuzz/findings/" "$work/corpus-$target" \
    >"$work/$target.log" 2>&1 || status=$?
  # The progress lines are many; the summary at the end says what was done.
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/$target.log" >&2
    echo "FINDING: see $root/tests/fuzz/findings/" >&2
    break
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$target.log" || true
done
[ "$status" -ne 0 ] || rmdir "$root/tests/fuzz/findings" 2>/dev/null || true
exit "$status"
