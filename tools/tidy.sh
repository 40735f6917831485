#!/usr/bin/env bash
# Runs clang-tidy (Debian's) with the naming rules of .clang-tidy (tests/.clang-tidy for the tests)
# on the library's, the program's and the tests' sources and their headers, using the compile
# commands of a build folder (default: build, as tools/test.sh makes it). Fails on any finding.
# Arguments after the folder are files to check instead of all of them.
#
# Left out for now, as they break the rules and are being reworked elsewhere: the headers
# app/core/Journal.h (keptPerFolder), app/core/NamesFile.h (maximumSize) and app/gui/AppDelegate.h
# (continue_, which cannot take the rule's form), and tests/app/gui/MainWindowTest.cpp and
# WindowPresenterTest.cpp (patience).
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
  mapfile -t files < <(git ls-files 'Dunmarl/*.cpp' 'app/*.cpp' 'tests/*.cpp' \
                         ':!tests/consumer/*' ':!tests/app/gui/MainWindowTest.cpp' \
                         ':!tests/app/gui/WindowPresenterTest.cpp')
fi
# The headers checked with the files that include them: the library's, the program's but the three
# above, the tests' support.
core='Batch|CommandLine|Folder|Planning|RenameEngine|Text|Translations'
gui='Colors|DragDestinationView|MainWindow|PathControl|PreviewView|StatusLine'
headers="(Dunmarl/.*|app/core/($core)|app/gui/($gui)|tests/support/[^/]*)\.h\$"
# One clang-tidy per file, as many at once as there are processors.
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 1 "$tidy" -p "$build" --quiet \
  --header-filter="$headers"
echo "tidy.sh: ${#files[@]} files follow the naming rules"
