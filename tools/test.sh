#!/usr/bin/env bash
# Builds the project and runs the whole test suite. With --sanitize the build uses
# AddressSanitizer and UndefinedBehaviorSanitizer, stopping at the first report.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
flags=(-DVUVAVIR_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  flags+=(-DVUVAVIR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
tools/install-deps.sh
cmake -S . -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
