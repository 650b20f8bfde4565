#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Prints its name and each argument on its own line between brackets.
printf "[%s]\n" "$0"
for a in "$@"; do printf "[%s]\n" "$a"; done
