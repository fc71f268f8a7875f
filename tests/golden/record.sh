#!/bin/sh
# Records expected/ with BINARY: only with a binary built from an unchanged main.
exec python3 "$(dirname "$0")/golden.py" record "$@"
