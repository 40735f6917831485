#!/usr/bin/env bash
# Builds the program and starts it, passing on any arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build --target vuvavir
exec build/app/vuvavir "$@"
