#!/usr/bin/env bash
# Prepares the demo working directory (info.txt, a device database made from the simulator's
# listing, and a vorlaxGUI.ini pointing at the built simulator) and starts the program there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
demo="$root/demo-run"
mkdir -p "$demo/tool"
cp "$build/sim/vorlax" "$demo/tool/vorlax"
# The simulator keeps its state beside itself when a state file is there (empty: the defaults).
[ -e "$demo/tool/vorlax-sim.ini" ] || : > "$demo/tool/vorlax-sim.ini"
[ -f "$demo/info.txt" ] || cp "$root/demo/info.txt" "$demo/info.txt"
[ -f "$demo/blink.hex" ] || cp "$root/demo/blink.hex" "$demo/blink.hex"
[ -f "$demo/picDB.ini" ] || cp "$root/demo/picDB.ini" "$demo/picDB.ini"
if [ ! -f "$demo/vorlaxGUI.ini" ]; then
  printf '[vorlax]\nPath2vorlax = %s/tool/\n' "$demo" > "$demo/vorlaxGUI.ini"
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY is set: start the program from an X session, or under Xvfb with: xvfb-run -a make run"
  exit 1
fi
cd "$demo"
exec "$build/vorlaxgui"
