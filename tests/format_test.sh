#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The format check passes on the source tree, and fails on a copy of it with a file laid out
# otherwise (a line beyond 100 columns, a brace on a line of its own), naming that file.
# Usage: format_test.sh SOURCE_DIR
set -euo pipefail
root="$(cd "${1:?usage: format_test.sh SOURCE_DIR}" && pwd)"
check="$root/scripts/check-format.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

bash "$check" "$root" || { echo "the source tree is not laid out as .clang-format says" >&2; exit 1; }

mkdir -p "$work/tree/base"
cp "$root/.clang-format" "$work/tree/"
cp "$root/base/text.h" "$work/tree/base/"
bash "$check" "$work/tree" >/dev/null || { echo "a copy of a laid-out file is flagged" >&2; exit 1; }
printf 'namespace vorlax\n{\nint Sum(int first_number, int second_number, int third_number, int fourth_number, int fifth);\n}\n' \
  >> "$work/tree/base/text.h"
if message="$(bash "$check" "$work/tree" 2>&1)"; then
  echo "a file laid out otherwise passed the check" >&2
  exit 1
fi
grep -qF "base/text.h is not laid out" <<<"$message" ||
  { echo "the check did not name the file:" >&2; echo "$message" >&2; exit 1; }
echo "the format check holds and names a file laid out otherwise"
