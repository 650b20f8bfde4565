#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Closes its standard output, keeps running a while, then leaves a marker file $1.
exec 1>&-
sleep 1
: > "$1"
