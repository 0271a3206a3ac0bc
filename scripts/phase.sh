#!/usr/bin/env bash
# Runs one phase of the test command and says how long it took, so that a slow
# phase shows in the CI log: wall time, and the CPU time of everything it ran.
#   scripts/phase.sh NAME COMMAND [ARGS...]
set -uo pipefail
phase=$1
shift
TIMEFORMAT="== $phase: %R s wall, %U s user CPU, %S s system CPU"
time "$@"
