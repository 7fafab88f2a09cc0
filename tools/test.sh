#!/usr/bin/env bash
# Sets everything up, builds, and runs every test. Usage: tools/test.sh [build-dir] [extra cmake args...]
# A skipped test is listed at the end (CTest shows its executable as "Skipped"); with
# CI set, a skip fails its executable.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
build="${1:-$root/build}"
shift || true
"$root/tools/build.sh" "$build" "$@"
jobs="$(nproc 2>/dev/null || echo 4)"
cd "$build"
status=0
ctest --output-on-failure -j "$jobs" || status=$?
if [ -f Testing/Temporary/LastTest.log ] && grep -q '^test skipped: ' Testing/Temporary/LastTest.log; then
  echo "test: skipped tests:"
  grep '^test skipped: ' Testing/Temporary/LastTest.log | sed 's/^test skipped: /  /'
fi
exit "$status"
