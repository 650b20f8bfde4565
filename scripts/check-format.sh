#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks the layout of every C and C++ source file against the tree's .clang-format, with
# Debian's clang-format 14 (the one every machine gets, so that no version's taste differs).
# Only the layout: the includes keep their order (SortIncludes: Never). Prints the files that
# differ, each with what clang-format would change, and fails when there is one.
# Usage: check-format.sh SOURCE_DIR       (clang-format-14 -i FILE... lays out a file)
set -euo pipefail
root="$(cd "${1:?usage: check-format.sh SOURCE_DIR}" && pwd)"
format=clang-format-14
command -v "$format" >/dev/null ||
  { echo "no $format (the Debian package clang-format-14; scripts/install-deps.sh)" >&2; exit 1; }
[ -f "$root/.clang-format" ] || { echo "no .clang-format in $root" >&2; exit 1; }

flagged=0
while IFS= read -r -d '' file; do
  if ! "$format" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "${file#"$root"/} is not laid out as .clang-format says:" >&2
    "$format" --style=file "$file" | diff -u "$file" - | sed -n '3,40p' >&2 || true
    flagged=$((flagged + 1))
  fi
done < <(find "$root" \( -path "$root/build*" -o -path "$root/.git" \) -prune -o \
              -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)

[ "$flagged" -eq 0 ] || { echo "$flagged file(s) to lay out: $format -i FILE..." >&2; exit 1; }
echo "format: every source file is laid out as .clang-format says"
