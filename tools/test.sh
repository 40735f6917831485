#!/usr/bin/env bash
# Builds the project and runs its tests.
#
#   tools/test.sh             full build with warnings as errors into build/, the whole suite
#   tools/test.sh --quick     the same build, the unit tests only (ctest -L unit: seconds, not a
#                             minute; no installing or packaging)
#   tools/test.sh --sanitize  AddressSanitizer and UndefinedBehaviorSanitizer, stopping at the
#                             first report, into build-sanitize/, the whole suite
#   tools/test.sh --clang     built by clang into build-clang/, the unit tests
#   tools/test.sh --thread    ThreadSanitizer into build-tsan/, the batch, recovery and window
#                             tests, which run work on threads of their own
#   tools/test.sh --bench     also builds the benchmarks (bench/), as CI does
#
# Options combine (--sanitize --quick). Each build folder keeps its own configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
flags=(-DVUVAVIR_WERROR=ON)
labels=()
targets=()
repeat=()
for option in "$@"; do
  case "$option" in
    --quick) labels=(-L unit) ;;
    --sanitize)
      build=build-sanitize
      flags+=(-DVUVAVIR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
    --clang)
      build=build-clang
      flags+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
      labels=(-L unit) ;;
    --thread)
      build=build-tsan
      flags+=(-DVUVAVIR_SANITIZE_THREAD=ON -DCMAKE_BUILD_TYPE=Debug)
      labels=(-L "unit-batch|unit-window")
      # A window test that waits on a batch can miss its moment under the sanitizer's slowdown on
      # a loaded machine; it gets a second try. A race report fails every try.
      repeat=(--repeat until-pass:2)
      # The programs of those tests only (tests/CMakeLists.txt names a test program after its
      # folder and file).
      targets=(--target vuvavir app_BatchTest app_RecoveryTest)
      for test in tests/app/gui/*Test.cpp; do
        name=${test##*/}
        targets+=("app_gui_${name%.cpp}")
      done ;;
    --bench) flags+=(-DVUVAVIR_BUILD_BENCH=ON) ;;
    *)
      echo "usage: tools/test.sh [--quick] [--sanitize | --clang | --thread] [--bench]" >&2
      exit 2 ;;
  esac
done
tools/install-deps.sh
cmake -S . -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build" "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan.supp"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "${labels[@]}" "${repeat[@]}"
