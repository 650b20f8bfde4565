#!/bin/bash
# Runs the type-list fill benchmark of the build VORLAX_BUILD_DIR (default build/).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
program="$("$here/build_target.sh" fill_type_bench)"
"$program"
