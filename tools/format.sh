#!/usr/bin/env bash
# Formats every C++ file of the tree with Debian's clang-format and the style in .clang-format.
# With --check it changes nothing and fails, listing each difference, when a file is not formatted
# (clang-format --dry-run -Werror).
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "format.sh: $format is not installed (apt-get install clang-format)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
if [ "${1:-}" = "--check" ]; then
  "$format" --dry-run -Werror "${files[@]}"
  echo "format.sh: ${#files[@]} files are formatted"
else
  "$format" -i "${files[@]}"
fi
