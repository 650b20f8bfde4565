#!/bin/sh
# Reports and waits long.
echo ready
exec sleep 30
