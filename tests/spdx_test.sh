#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The licence check passes on the source tree, and on a small tracked tree names exactly the
# files that lack the SPDX line at the top: a source, a script known only by its "#!" line, a
# build file whose line comes too late, a metainfo with the program's licence instead of its
# metadata's. Files git does not track are not its business.
# Usage: spdx_test.sh SOURCE_DIR
set -euo pipefail
root="$(cd "${1:?usage: spdx_test.sh SOURCE_DIR}" && pwd)"
check="$root/scripts/check-spdx.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

bash "$check" "$root" || { echo "files of the source tree lack their SPDX line" >&2; exit 1; }

tree="$work/tree"
mkdir -p "$tree/base" "$tree/data" "$tree/scripts"
cd "$tree"
git init -q .
line='SPDX-License-Identifier: GPL-2.0-or-later'
printf '// %s\nint a;\n' "$line" >base/good.cpp
printf '// the comment a new file began with\nint b;\n' >base/bad.cpp
printf '#!/bin/sh\n# %s\necho ok\n' "$line" >scripts/good-tool
printf '#!/bin/sh\necho no line\n' >scripts/bad-tool
printf '# a first comment\n\n# %s\n' "$line" >CMakeLists.txt
printf '<?xml version="1.0"?>\n<!-- %s -->\n<component/>\n' "$line" >data/x.metainfo.xml
printf '<?xml version="1.0"?>\n<!-- SPDX-License-Identifier: CC0-1.0 -->\n<component/>\n' \
  >data/y.metainfo.xml
printf '[PIC16]\nPIC16F84A = 18\n' >data/fixture.ini   # data: no line asked for
git add .
printf 'int c;\n' >base/untracked.cpp

if bash "$check" "$tree" 2>"$work/report"; then
  echo "the check passed a tree with files that lack the line" >&2
  exit 1
fi
named=$(sed 's/:.*//' "$work/report" | sort | tr '\n' ' ')
expected="CMakeLists.txt base/bad.cpp data/x.metainfo.xml scripts/bad-tool "
[ "$named" = "$expected" ] || { echo "named: $named; expected: $expected" >&2; exit 1; }
echo "licence lines ok"
