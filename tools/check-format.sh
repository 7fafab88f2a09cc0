#!/usr/bin/env bash
# Checks that the lines of the C and C++ sources written or changed since a base
# commit follow .clang-format; lines untouched since keep the form they have.
#
# Usage: tools/check-format.sh [base]
#   base  default: the commit that brought .clang-format in, so every line written
#         since follows it
# Prints the changes clang-format would make and exits 1 when there are any; to take
# them: git diff -U0 <base> -- '*.cpp' '*.h' '*.c' | clang-format-diff -p1 -i
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if ! git rev-parse --git-dir >/dev/null 2>&1; then
  echo "check-format: not a git checkout; nothing to compare with"
  exit 0
fi
base="${1:-$(git log --diff-filter=A --format=%H -- .clang-format | tail -n 1)}"
if [ -z "$base" ] || ! git cat-file -e "$base^{commit}" 2>/dev/null; then
  echo "check-format: the base commit is not in this clone (a shallow clone?): fetch its history" >&2
  exit 1
fi
differ=""
for d in clang-format-diff clang-format-diff-14 clang-format-diff-15 clang-format-diff-16; do
  if command -v "$d" >/dev/null; then differ="$d"; break; fi
done
if [ -z "$differ" ]; then
  echo "check-format: clang-format-diff not found (tools/setup.sh installs clang-format)" >&2
  exit 1
fi
out=$(git diff -U0 --no-color "$base" -- '*.cpp' '*.h' '*.c' | "$differ" -p1 -style=file)
if [ -n "$out" ]; then
  printf '%s\n' "$out"
  echo "check-format: the lines above do not follow .clang-format; to take the changes:"
  echo "  git diff -U0 $base -- '*.cpp' '*.h' '*.c' | $differ -p1 -i"
  exit 1
fi
echo "check-format: the lines changed since ${base:0:12} follow .clang-format"
