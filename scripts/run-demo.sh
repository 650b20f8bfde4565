#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Prepares the demo working directory demo-run/ (scripts/prepare-demo.sh, with the built
# simulator as its tool) and starts the program there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
demo="$root/demo-run"
bash "$root/scripts/prepare-demo.sh" "$demo" "$build/sim/vorlax"
if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY is set: start the program from an X session, or under Xvfb with: xvfb-run -a make run"
  exit 1
fi
cd "$demo"
exec "$build/vorlaxgui"
