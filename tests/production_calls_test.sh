#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The check that production holds no test-only function passes on the source tree, and fails on
# a copy of it with a declared function that only a test calls, naming that function; a
# function called within the library passes.
# Usage: production_calls_test.sh SOURCE_DIR
set -euo pipefail
root="$(cd "${1:?usage: production_calls_test.sh SOURCE_DIR}" && pwd)"
check="$root/scripts/check-production-calls.py"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$check" "$root" || { echo "the source tree holds test-only code" >&2; exit 1; }

mkdir -p "$work/tree/base" "$work/tree/gui"
printf 'vorlax_core_library(base)\n' > "$work/tree/CMakeLists.txt"
printf 'int Used(int value);\nint OnlyForTests();\n' > "$work/tree/base/thing.h"
printf 'int Used(int value) { return value; }\nint OnlyForTests() {\n  return Used(1);\n}\n' \
  > "$work/tree/base/thing.cpp"
printf '#include "base/thing.h"\nint main() { return Used(0); }\n' > "$work/tree/gui/main.cpp"
if message="$(python3 "$check" "$work/tree" 2>&1)"; then
  echo "a function that nothing calls passed the check" >&2
  exit 1
fi
grep -qF "base/thing.h: OnlyForTests is called" <<<"$message" ||
  { echo "the check did not name the function:" >&2; echo "$message" >&2; exit 1; }
if grep -qF "Used" <<<"$message"; then
  echo "a function the program calls was flagged:" >&2; echo "$message" >&2; exit 1
fi
echo "the production-calls check holds and names a function that only tests call"
