#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Ends with a line that has no line feed, on both streams.
echo first
echo "error one" >&2
printf "last"
printf "error last" >&2
