#!/bin/sh
# Writes a line in pieces with pauses.
sleep 1
printf slow
sleep 1
echo " line"
printf tail
