#!/usr/bin/env bash
# A git pre-commit hook: refuses a commit whose staged C++ files are not formatted as
# tools/format.sh formats them, naming each one and the command that fixes it.
#
#   tools/pre-commit.sh --install   links it as .git/hooks/pre-commit (of this worktree's
#                                   repository) and has git blame skip .git-blame-ignore-revs
set -euo pipefail
cd "$(git rev-parse --show-toplevel)"
if [ "${1:-}" = "--install" ]; then
  hooks=$(git rev-parse --git-path hooks)
  mkdir -p "$hooks"
  ln -sf "$PWD/tools/pre-commit.sh" "$hooks/pre-commit"
  git config blame.ignoreRevsFile .git-blame-ignore-revs
  echo "pre-commit.sh: installed as $hooks/pre-commit"
  exit 0
fi
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "pre-commit: $format is not installed (tools/install-deps.sh); formatting not checked" >&2
  exit 0
fi
mapfile -t files < <(git diff --cached --name-only --diff-filter=ACMR -- '*.cpp' '*.h' '*.c')
bad=()
for file in "${files[@]}"; do
  # The staged content, not the one in the work tree, formatted as if at its path.
  if ! git show ":$file" | "$format" --assume-filename="$file" --dry-run -Werror >/dev/null 2>&1
  then
    bad+=("$file")
  fi
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "pre-commit: not formatted (run tools/format.sh, then git add them again):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
