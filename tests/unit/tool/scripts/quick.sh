#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Prints one line on each stream.
echo out
echo err >&2
