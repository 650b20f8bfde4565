#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Alternates between standard output and standard error.
echo out1
echo err1 >&2
echo out2
echo >&2
echo err2 >&2
echo out3
