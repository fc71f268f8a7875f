#!/bin/sh
# Checks BINARY against expected/: a diff per failing case, then "N passed, N failed".
exec python3 "$(dirname "$0")/golden.py" check "$@"
