#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs the INI benchmark: writing and loading 20,000 keys in 20 groups with IniFile next to
# GLib's GKeyFile on the same file; target: no slower than GKeyFile.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$("$here/build_target.sh" ini_bench)"
"$program"
