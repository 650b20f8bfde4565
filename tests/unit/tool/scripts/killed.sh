#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Kills itself with a signal in the middle of its output.
echo before
kill -KILL $$
echo after
