#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs the HEX tab benchmark of the build VORLAX_BUILD_DIR (default build/).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/needs_display.sh" "$@"
program="$("$here/build_target.sh" hex_tab_bench)"
"$program"
