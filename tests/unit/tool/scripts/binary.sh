#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Writes bytes that are not text, NUL included.
printf "a\\000b\\377\\r\\n\\001"
