#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs the console log benchmark: peak memory for a million full lines (target under 100 MB for
# the whole process) and the speed of pushing 50 MB of tool output through the log.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$("$here/build_target.sh" console_memory_bench)"
"$program"
