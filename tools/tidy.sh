#!/usr/bin/env bash
# Runs clang-tidy (Debian's) with the naming rules of .clang-tidy on the library's sources, using
# the compile commands of a build folder (default: build, as tools/test.sh makes it). Fails on any
# finding. Arguments after the folder are files to check instead of all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
tidy=${CLANG_TIDY:-clang-tidy}
if ! command -v "$tidy" >/dev/null; then
  echo "tidy.sh: $tidy is not installed (apt-get install clang-tidy)" >&2
  exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy.sh: no $build/compile_commands.json; configure the build first" >&2
  exit 2
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files 'Dunmarl/*.cpp')
fi
# One clang-tidy per file, as many at once as there are processors.
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 1 "$tidy" -p "$build" --quiet
echo "tidy.sh: ${#files[@]} files follow the naming rules"
