#!/bin/sh
# Kills itself with a signal in the middle of its output.
echo before
kill -KILL $$
echo after
