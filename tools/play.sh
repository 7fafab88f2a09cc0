#!/usr/bin/env bash
# Sets everything up, builds, and starts the launcher in a play folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build"
play="$root/data/play"
mkdir -p "$play"
cd "$play"
exec "$root/build/bin/starter"
