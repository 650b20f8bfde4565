#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the build into a scratch prefix and checks what lands where, the licence, that the
# desktop entry, the AppStream metainfo and the manual page pass their validators, that HEX files
# (and only they) are of the type offered to the program, and that `cpack -G DEB` makes a package
# holding the same files with dependencies computed from the libraries, whose programs are
# stripped and (in a hardened build) hardened, and which lintian (where installed) finds clean.
# Usage: install_test.sh BUILD_DIR [ON|OFF: the build is hardened]
set -euo pipefail
build=$1
hardened=${2:-OFF}  # ON: the build has the distribution's hardening flags (VORLAX_HARDENED)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
fail() { echo "install: $*"; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is missing (scripts/install-deps.sh installs it)"; }
for tool in desktop-file-validate appstreamcli groff dpkg-deb dpkg-shlibdeps cpack python3 \
    update-mime-database update-desktop-database gio readelf; do
  need "$tool"
done

cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/vorlaxgui" ] || fail "bin/vorlaxgui missing"
[ ! -e "$prefix/bin/vorlax" ] || fail "the simulator must not be on bin/"
[ -x "$prefix/libexec/vorlaxgui/vorlax" ] || fail "simulator missing from libexec/vorlaxgui/"
[ ! -e "$prefix/lib" ] || fail "nothing belongs in lib/: $(cd "$prefix" && find lib)"
version=$(env -u DISPLAY "$prefix/bin/vorlaxgui" --version) || fail "the installed program's --version failed"
[[ "$version" == "vorlaxGUI 0.6 "* ]] || fail "installed --version says: $version"
doc="$prefix/share/doc/vorlaxgui"
[ -f "$doc/copyright" ] || fail "copyright file missing"
# Debian's machine-readable form, every file under the GPL, version 2 or later.
head -n 1 "$doc/copyright" |
  grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: GPL-2+$' "$doc/copyright" && grep -q '^Files: \*$' "$doc/copyright" &&
  grep -q '^Copyright: .* the vorlaxGUI authors$' "$doc/copyright" ||
  fail "the copyright file does not name the authors and the licence"
gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q '^vorlaxgui (0\.6) ' ||
  fail "changelog.gz does not begin with this version"

# The desktop entry names an icon that the hicolor theme holds, as SVG and as a 48 pixel PNG.
desktop="$prefix/share/applications/vorlaxgui.desktop"
[ -f "$desktop" ] || fail "desktop entry missing"
desktop-file-validate "$desktop" || fail "desktop entry rejected"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = "vorlaxgui --config-folder %F" ] ||
  fail "desktop entry has Exec=$exec_line: it must take files and keep the settings in a folder"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon" = "vorlaxgui" ] || fail "desktop entry has Icon=$icon, expected a theme name vorlaxgui"
svg="$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
png="$prefix/share/icons/hicolor/48x48/apps/$icon.png"
[ -f "$svg" ] || fail "scalable icon missing"
[ -f "$png" ] || fail "48x48 icon missing"
python3 - "$svg" "$png" <<'EOF' || fail "icon files are not what they claim"
import struct, sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag.endswith("svg"), root.tag
with open(sys.argv[2], "rb") as f:
    head = f.read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
width, height = struct.unpack(">II", head[16:24])
assert (width, height) == (48, 48), (width, height)
EOF

# HEX files, by name or by their first record, are of the type that the desktop entry names,
# and the program is offered for them: a MIME database and the desktop entries' cache made from
# the installed definition beside the system's own, as the packages' triggers make them.
mime_type=$(sed -n 's/^MimeType=\(.*\);$/\1/p' "$desktop")
[ "$mime_type" = "text/x-ihex" ] || fail "desktop entry has MimeType=$mime_type"
grep -q "type=\"$mime_type\"" /usr/share/mime/packages/freedesktop.org.xml &&
  fail "the system's MIME database has $mime_type itself: the installed definition doubles it"
mime="$scratch/data/mime"
mkdir -p "$mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$prefix/share/mime/packages/vorlaxgui.xml" \
  "$mime/packages/" || fail "no MIME definition installed in share/mime/packages/"
update-mime-database "$mime" >/dev/null 2>&1 || fail "update-mime-database rejects the definition"
cp -r "$prefix/share/applications" "$scratch/data/"
update-desktop-database "$scratch/data/applications" || fail "update-desktop-database failed"
in_data() { env -u XDG_DATA_HOME XDG_DATA_DIRS="$scratch/data" PATH="$prefix/bin:$PATH" "$@"; }
type_of() { in_data gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
# Every HEX file of the tests is of the type by its name and, without an extension, by its first
# record: the record types 00 (data), 01 (end), 02 and 04 (addresses), upper and lower case.
hex=$scratch/hex
mkdir "$hex"
printf ':020000040000FA\n:00000001FF\n' >"$hex/blink.hex"
cp "$hex/blink.hex" "$hex/blink.ihx"
printf ':00000001FF\n' >"$hex/end-only.hex"
printf ':02000000ab12\n:00000001FF\n' >"$hex/lower-case.hex"
printf ':020000021000EC\n:00000001FF\n' >"$hex/segment.hex"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
while IFS= read -r -d '' file; do
  cp "$source_dir/$file" "$hex/$(tr / - <<<"$file")"
done < <(cd "$source_dir" && git ls-files -z '*.hex' '*.ihx' 2>/dev/null ||
           find . \( -path ./build\* -prune \) -o \( -name '*.hex' -o -name '*.ihx' \) -printf '%P\0')
for file in "$hex"/*; do
  cp "$file" "${file%.*}"                      # no extension: the first record tells
done
hex_files=0
for file in "$hex"/*; do
  type=$(type_of "$file")
  [ "$type" = "$mime_type" ] || fail "the HEX file $(basename "$file") is typed $type"
  hex_files=$((hex_files + 1))
done
[ "$hex_files" -ge 12 ] || fail "only $hex_files HEX files typed: the tests' own were not found"
# Text that merely begins with ":" is no HEX file, with no extension or one that says text.
other=$scratch/other
mkdir "$other"
printf ': ${X:=1}\necho "$X"\n' >"$other/script"
printf ':-) note\nnothing to program\n' >"$other/note"
cp "$other/note" "$other/note.txt"
printf ':00 hello world\n' >"$other/colon-digits"
printf 'plain text\n' >"$other/notes"
for file in "$other"/*; do
  type=$(type_of "$file")
  [ -n "$type" ] && [ "$type" != "$mime_type" ] || fail "$(basename "$file") is typed ${type:-nothing}"
done
[ "$(type_of "$other/notes")" = text/plain ] || fail "plain text is typed $(type_of "$other/notes")"
# Read whole before the match: grep -q leaving early would end gio with SIGPIPE (pipefail).
offered=$(in_data gio mime "$mime_type")
[[ "$offered" == *vorlaxgui.desktop* ]] || fail "the program is not offered for $mime_type: $offered"

# The AppStream metainfo is valid and describes this desktop entry and program.
metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml' | head -n 1)
[ -n "$metainfo" ] || fail "AppStream metainfo missing"
appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log"; fail "metainfo rejected"; }
grep -q '<launchable type="desktop-id">vorlaxgui.desktop</launchable>' "$metainfo" ||
  fail "metainfo does not launch vorlaxgui.desktop"
grep -q '<binary>vorlaxgui</binary>' "$metainfo" || fail "metainfo does not provide vorlaxgui"
grep -q '<project_license>GPL-2.0-or-later</project_license>' "$metainfo" &&
  grep -q '<metadata_license>CC0-1.0</metadata_license>' "$metainfo" ||
  fail "metainfo does not name the program's and its own licence"

# The manual page formats without warnings and covers the options, the files and the simulator.
man="$prefix/share/man/man1/vorlaxgui.1.gz"
[ -f "$man" ] || fail "manual page missing"
warnings=$(gzip -dc "$man" | groff -man -ww -z 2>&1)
[ -z "$warnings" ] || fail "manual page warnings: $warnings"
text=$(gzip -dc "$man" | groff -man -Tascii -P-cbou 2>/dev/null)
for word in --help --version --config-folder --display FILE vorlaxGUI.ini picDB.ini info.txt \
    .config/vorlaxgui/ /usr/libexec/vorlaxgui/ "EXIT STATUS"; do
  grep -q -- "$word" <<<"$text" || fail "manual page does not mention $word"
done
echo "install layout ok"

# The Debian package holds the installed files under /usr and depends on the GTK 2 library.
packages=$scratch/packages
(cd "$build" && cpack -G DEB -B "$packages" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(find "$packages" -maxdepth 1 -name 'vorlaxgui_*.deb' | head -n 1)
[ -n "$deb" ] || fail "no package made"
[ "$(dpkg-deb -f "$deb" Package)" = "vorlaxgui" ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "0.6" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libgtk2.0-0' <<<"$depends" || fail "no dependency on the GTK 2 library: $depends"
grep -q 'libc6' <<<"$depends" || fail "dependencies not computed from the libraries: $depends"
(cd "$prefix" && find . -type f | sed 's|^\./|./usr/|' | sort) >"$scratch/installed"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$scratch/packaged"
diff "$scratch/installed" "$scratch/packaged" >"$scratch/diff" ||
  { cat "$scratch/diff"; fail "the package does not hold what cmake --install installs"; }
for file in ./usr/bin/vorlaxgui ./usr/share/applications/vorlaxgui.desktop \
    ./usr/share/icons/hicolor/scalable/apps/vorlaxgui.svg \
    ./usr/share/icons/hicolor/48x48/apps/vorlaxgui.png ./usr/share/man/man1/vorlaxgui.1.gz \
    ./usr/libexec/vorlaxgui/vorlax ./usr/share/mime/packages/vorlaxgui.xml \
    ./usr/share/doc/vorlaxgui/copyright ./usr/share/doc/vorlaxgui/changelog.gz \
    ./usr/share/lintian/overrides/vorlaxgui; do
  grep -qxF "$file" "$scratch/packaged" || fail "package lacks $file"
done
grep -q '^./usr/share/metainfo/.*\.metainfo\.xml$' "$scratch/packaged" || fail "package lacks metainfo"
echo "package ok: $(basename "$deb"), Depends: $depends"

# The programs are stripped of what no program needs, and (in a hardened build) hardened as
# Debian's packages are.
unpacked=$scratch/unpacked
dpkg-deb -x "$deb" "$unpacked"
for program in usr/bin/vorlaxgui usr/libexec/vorlaxgui/vorlax; do
  elf="$unpacked/$program"
  sections=$(readelf -SW "$elf")
  for section in .comment .note .symtab .debug_info; do
    ! grep -qF " $section " <<<"$sections" || fail "$program keeps the section $section"
  done
  [ "$hardened" = ON ] || continue
  readelf -h "$elf" | grep -q 'Type: *DYN' || fail "$program is not a position-independent executable"
  readelf -lW "$elf" | grep -q GNU_RELRO || fail "$program has no RELRO segment"
  readelf -dW "$elf" | grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' || fail "$program binds lazily"
  symbols=$(readelf --dyn-syms -W "$elf")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
  grep -q '__[a-z]*_chk@' <<<"$symbols" || fail "$program has no fortified functions"
done
if [ "$hardened" = ON ]; then echo "hardening ok"; else echo "not a hardened build: stripping ok"; fi

# lintian, as pedantic as it gets and with every tag shown, finds nothing that is not overridden
# (each override in data/lintian-overrides has its reason); a build that is not hardened (debug,
# sanitizers) lacks the hardening on purpose, and there only errors and warnings count. Machine
# code that reads as a misspelt word comes and goes with the code and the build type: its
# override may find nothing to silence.
if command -v lintian >/dev/null; then
  lintian --pedantic -I --fail-on none "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log"; fail "lintian could not check the package"; }
  counted='^[EWIPXC]: '
  [ "$hardened" = ON ] || counted='^[EW]: '
  tags=$(grep -E "$counted" "$scratch/lintian.log" |
    grep -Ev '^[IW]: vorlaxgui: (unused|mismatched)-override spelling-error-in-binary wTH with ' ||
    true)
  [ -z "$tags" ] || fail "lintian reports tags that are not overridden: $tags"
  echo "lintian ok"
else
  echo "lintian is not installed: the package is not checked with it"
fi
