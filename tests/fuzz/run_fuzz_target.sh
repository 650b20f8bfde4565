#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs one libFuzzer target for a bounded time (VORLAX_FUZZ_SECONDS, 60 by default) on its
# corpus, which starts from the seeds (files, or directories of them) and is kept in the build
# directory for the next run. A finding fails the run; the input that caused it is kept under
# WORK_DIR/findings/.
# Usage: run_fuzz_target.sh TARGET WORK_DIR SEED...
set -euo pipefail
target="${1:?usage: run_fuzz_target.sh TARGET WORK_DIR SEED...}"
work="${2:?}"
shift 2
[ $# -gt 0 ] || { echo "run_fuzz_target.sh: no seeds" >&2; exit 2; }
seconds="${VORLAX_FUZZ_SECONDS:-60}"
name="$(basename "$target")"
mkdir -p "$work/corpus" "$work/findings"
for seed in "$@"; do
  if [ -d "$seed" ]; then cp "$seed"/* "$work/corpus/"; else cp "$seed" "$work/corpus/"; fi
done
echo "fuzzing $name for $seconds s (corpus $work/corpus)"
status=0
"$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/findings/" "$work/corpus" \
  >"$work/fuzz.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  # The progress lines are many; the end says what was found.
  tail -n 60 "$work/fuzz.log" >&2
  echo "FINDING of $name: see $work/findings/" >&2
  exit "$status"
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/fuzz.log" || true
