#!/bin/sh
# Prints one line on each stream.
echo out
echo err >&2
