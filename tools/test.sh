#!/usr/bin/env bash
# Sets everything up, builds, and runs every test. Usage: tools/test.sh [build-dir] [extra cmake args...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
build="${1:-$root/build}"
shift || true
"$root/tools/build.sh" "$build" "$@"
jobs="$(nproc 2>/dev/null || echo 4)"
cd "$build"
ctest --output-on-failure -j "$jobs"
