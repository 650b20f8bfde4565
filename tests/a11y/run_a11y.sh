#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Accessibility test of the built vorlaxgui: runs it on an X server of its own with a private
# D-Bus session and AT-SPI registry, and drives it through AT-SPI alone, as a screen reader would
# (tests/a11y/a11y_client.py). The stack is part of the set-up: when it cannot start, the test
# says so and fails.
# The controls it looks for are those the program's widget table makes, as a11y_controls
# (tests/a11y/controls_table_gtk.cpp) prints them.
# Usage: bash run_a11y.sh PATH_TO_vorlaxgui PATH_TO_vorlax PATH_TO_a11y_controls
set -uo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 PATH_TO_vorlaxgui PATH_TO_vorlax PATH_TO_a11y_controls" >&2
  exit 2
fi
GUI_BIN=$(readlink -f "$1")
SIM_BIN=$(readlink -f "$2")
CONTROLS_BIN=$(readlink -f "$3")
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
OUT="$(dirname "$GUI_BIN")/Testing/a11y"   # logs of the last run
# Debian's interpreter: the one that has the AT-SPI bindings (python3-pyatspi).
PYTHON=/usr/bin/python3

missing() { echo "a11y: the accessibility stack cannot start: $* (scripts/install-deps.sh)"; exit 1; }
for tool in Xvfb dbus-run-session; do command -v "$tool" >/dev/null || missing "no $tool"; done
[ -x /usr/libexec/at-spi-bus-launcher ] || missing "no /usr/libexec/at-spi-bus-launcher (at-spi2-core)"
[ -x "$PYTHON" ] || missing "no $PYTHON"
"$PYTHON" -c 'import pyatspi' 2>/dev/null || missing "$PYTHON cannot import pyatspi (python3-pyatspi)"
for module in libgail.so libatk-bridge.so; do
  ls /usr/lib/*/gtk-2.0/modules/$module >/dev/null 2>&1 ||
    missing "no GTK 2 module $module (libgail18, libatk-adaptor)"
done

rm -rf "$OUT"
mkdir -p "$OUT"
WORK=$(mktemp -d /tmp/vorlax-a11y.XXXXXX)
XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# An X server of its own: no other test's window can take the input or the focus.
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset 9>"$WORK/display-number" \
  >"$OUT/xvfb.log" 2>&1 &
XVFB_PID=$!
number=""
for _ in $(seq 200); do
  number=$(tr -dc 0-9 <"$WORK/display-number" 2>/dev/null)
  [ -n "$number" ] && break
  sleep 0.1
done
[ -n "$number" ] || { echo "a11y: Xvfb did not start (see $OUT/xvfb.log)"; exit 1; }
export DISPLAY=":$number"
unset XAUTHORITY

# The run directory: the simulator as the tool (a PIC16F628A in its 18-pin socket by default),
# the demo database, the family PIC16 (its place among the database's groups) and the 18-pin
# socket chosen.
RUN="$WORK/run"
mkdir -p "$RUN/tool" "$WORK/home/.local/share"
cp "$SIM_BIN" "$RUN/tool/vorlax"
cp "$ROOT/demo/picDB.ini" "$ROOT/demo/info.txt" "$RUN/"
family=$(grep '^\[' "$RUN/picDB.ini" | grep -n -x '\[PIC16\]' | cut -d: -f1)
[ -n "$family" ] || { echo "a11y: the demo database has no family PIC16"; exit 1; }
printf '[vorlax]\nPath2vorlax = %s\n[LastPIC]\nLastPICFamily = %d\nLastPICSOCKET = 2\n' \
  "$RUN/tool" "$((family - 1))" >"$RUN/vorlaxGUI.ini"

echo "a11y: display $DISPLAY, run directory $RUN, logs $OUT"
( cd "$RUN" && HOME="$WORK/home" "$CONTROLS_BIN" ) >"$OUT/controls.txt" 2>"$OUT/controls.err" ||
  { echo "a11y: a11y_controls could not list the window's controls (see $OUT/controls.err)"; exit 1; }
HOME="$WORK/home" dbus-run-session -- "$PYTHON" "$HERE/a11y_client.py" "$GUI_BIN" "$RUN" "$OUT" \
  "$OUT/controls.txt" \
  2>&1 | grep -v 'Failed to set fd limit'
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || echo "a11y: FAILED (logs in $OUT)"
exit "$status"
