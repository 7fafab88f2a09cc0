#!/usr/bin/env bash
# Sets everything up, builds, writes the Lorvantis data set into a play folder and
# starts the launcher there. With "nv1" the NV1 driver library is installed in the
# play folder's system folder, so that the launcher starts the NV1 build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build"
play="$root/data/play"
mkdir -p "$play/system"
"$root/build/bin/datagen_lorvantis" "$play"
# The programs the launcher starts by their Windows names.
ln -sf "$root/build/bin/patrol" "$play/native.exe"
ln -sf "$root/build/bin/patrolnv" "$play/nv_setup.exe"
rm -f "$play/system/nvapi.so"
if [ "${1:-}" = nv1 ]; then
  cp "$root/build/lib/nvapi.so" "$play/system/nvapi.so"
fi
cd "$play"
PLAT_SYSDIR="$play/system" exec "$root/build/bin/starter"
