#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Prepares a demo working directory: info.txt, blink.hex, a device database made from the
# simulator's listing, the simulator as the tool in tool/, and a vorlaxGUI.ini that points at
# it with blink.hex and its device (PIC16F628A in the 18-pin socket) selected. Files already
# there are kept.
# Usage: prepare-demo.sh DEMO_DIR SIMULATOR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1/tool"
demo=$(cd "$1" && pwd)
cp "$2" "$demo/tool/vorlax"
# The simulator keeps its state beside itself when a state file is there (empty: the defaults).
[ -e "$demo/tool/vorlax-sim.ini" ] || : >"$demo/tool/vorlax-sim.ini"
for file in info.txt blink.hex picDB.ini; do
  [ -f "$demo/$file" ] || cp "$root/demo/$file" "$demo/$file"
done
if [ ! -f "$demo/vorlaxGUI.ini" ]; then
  # The demo folder's path in place of @DEMO@, taken literally.
  template=$(<"$root/demo/vorlaxGUI.ini")
  printf '%s\n' "${template//@DEMO@/"$demo"}" >"$demo/vorlaxGUI.ini"
fi
