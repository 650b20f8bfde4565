#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Writes its parent id and working directory to $1 (atomically).
printf "%s\n%s\n" "$PPID" "$(pwd)" > "$1.tmp"
mv "$1.tmp" "$1"
