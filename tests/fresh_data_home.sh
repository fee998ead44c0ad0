#!/bin/sh
# Runs a test with a data folder of its own, made for it and removed after:
# the station's journal lives there, and a test must not resume what an
# earlier run (or another test at the same time) left.
set -e
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
XDG_DATA_HOME="$home" "$@"
