#!/usr/bin/env bash
# Formats the project's own C++ files with .clang-format; `--check` only reports the
# files that differ and fails when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mapfile -t files < <(git ls-files '*.cpp' '*.h' ':!tests/fuzz/corpus/**')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
  echo "format: ${#files[@]} files match .clang-format"
else
  clang-format -i "${files[@]}"
fi
