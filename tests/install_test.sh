#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what lands where.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "install: $*"; exit 1; }
[ -x "$prefix/bin/vorlaxgui" ] || fail "bin/vorlaxgui missing"
[ ! -e "$prefix/bin/vorlax" ] || fail "the simulator must not be on bin/"
libdir=$(find "$prefix" -path '*/vorlaxgui/sim/vorlax' -type f | head -n 1)
[ -n "$libdir" ] && [ -x "$libdir" ] || fail "simulator missing from lib/vorlaxgui/sim/"
desktop="$prefix/share/applications/vorlaxgui.desktop"
[ -f "$desktop" ] || fail "desktop entry missing"
desktop-file-validate "$desktop" || fail "desktop entry rejected"
echo "install layout ok"
