#!/bin/sh
# Runs a test with a data folder and a runtime folder of its own, made for
# it and removed after: the station's journal and its locks live there, and a
# test must not resume what an earlier run (or another test at the same time)
# left.
set -e
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
XDG_DATA_HOME="$home" XDG_RUNTIME_DIR="$home/runtime" "$@"
