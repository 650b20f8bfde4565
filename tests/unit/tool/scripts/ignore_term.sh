#!/bin/sh
# Ignores SIGTERM and waits long.
trap '' TERM
echo ready
exec sleep 30
