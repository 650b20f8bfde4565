#!/bin/sh
# Sends half an error line, reports on stdout, waits, then completes it.
printf abc >&2
echo "partial sent"
sleep 1
printf "def\nghi\n" >&2
echo "rest sent"
