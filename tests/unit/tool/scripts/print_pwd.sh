#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Prints its working directory.
pwd
