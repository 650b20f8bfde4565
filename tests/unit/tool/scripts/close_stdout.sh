#!/bin/sh
# Closes its standard output, keeps running a while, then leaves a marker file $1.
exec 1>&-
sleep 1
: > "$1"
