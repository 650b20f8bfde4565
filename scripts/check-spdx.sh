#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks that every tracked source file, script and build file, and the data files that carry
# one (manual page, desktop entry, MIME type, icon, metainfo, lintian overrides), names its
# licence in an SPDX line at the top: the first line, or the second after a "#!" or "<?xml"
# line. Files are those git tracks (every file but the build trees outside a git checkout).
# Usage: check-spdx.sh SOURCE_DIR
set -euo pipefail
root="${1:?usage: check-spdx.sh SOURCE_DIR}"
cd "$root"

# The files that must carry the line: by name, by extension, and every file that starts with
# "#!" (a script of any name).
must_carry() {
  case "$1" in
    */CMakeLists.txt | CMakeLists.txt | Makefile | */Makefile | .clang-format | .gitignore) return 0 ;;
    *.c | *.cpp | *.h | *.py | *.sh | *.cmake | *.in.cmake) return 0 ;;
    data/vorlaxgui.1 | data/*.desktop | data/*-mime.xml | data/*.metainfo.xml | data/icons/*.svg) return 0 ;;
    data/lintian-overrides) return 0 ;;
    data/changelog.in) return 1 ;;  # a Debian changelog has no place for comments
  esac
  [ "$(head -c 2 "$1")" = "#!" ]
}

# The licence a file names: the metainfo is metadata under CC0-1.0 (its metadata_license).
licence_of() {
  case "$1" in
    *.metainfo.xml) echo "CC0-1.0" ;;
    *) echo "GPL-2.0-or-later" ;;
  esac
}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -z; }
else
  list() { find . -path ./build\* -prune -o -path ./demo-run -prune -o -path ./.git -prune -o \
             -type f -printf '%P\0'; }
fi

missing=0
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue  # deleted in the work tree, not yet in the index
  must_carry "$file" || continue
  expected="SPDX-License-Identifier: $(licence_of "$file")"
  top=$(head -n 2 "$file")
  first=${top%%$'\n'*}
  line=$first
  case "$first" in
    '#!'* | '<?xml'*) line=$(sed -n 2p <<<"$top") ;;
  esac
  if [[ "$line" != *"$expected"* ]]; then
    echo "$file: no \"$expected\" line at the top" >&2
    missing=1
  fi
done < <(list)
exit "$missing"
