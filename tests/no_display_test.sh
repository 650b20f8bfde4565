#!/usr/bin/env bash
# Without a display the program says so and ends with a non-zero status before it loads or
# writes anything.
set -uo pipefail
program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
output=$(env -u DISPLAY "$program" 2>&1)
status=$?
[ "$status" -ne 0 ] || { echo "exit status 0 without a display"; exit 1; }
[ -z "$(ls -A "$dir")" ] || { echo "files were written: $(ls -A "$dir")"; exit 1; }
echo "$output" | grep -qi "display" || { echo "no word about the display: $output"; exit 1; }
echo "no display: status $status, nothing written"
