#!/bin/sh
# Leaves a background process that keeps the output pipe open after it exits.
echo early
(sleep 2; echo late) &
exit 0
