#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Writes $1 bytes of x and a closing line just before it exits.
head -c "$1" /dev/zero | tr "\\000" x
echo END
