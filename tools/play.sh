#!/usr/bin/env bash
# Sets everything up, builds, writes the games' data sets into a play folder and
# starts a game there.
#
#   tools/play.sh            the launcher, which starts patrol (native.exe)
#   tools/play.sh patrol     the same
#   tools/play.sh patrolnv   the launcher with the NV1 driver installed, which starts
#                            patrolnv (nv_setup.exe)
#   tools/play.sh arena      arena, in its own data folder
#
# The play folder is data/play/ (Lorvantis) and data/play/arena/ (arena). A data
# set is written on first use and again whenever its generator changed. The game CD's
# music is the cd/ folder of the data set, which the game is given as PLAT_CD (unless
# PLAT_CD names a folder already).
#
# Settings, for tests and for other trees:
#   PLAY_DIR=<folder>   the play folder (default: data/play in the tree)
#   PLAY_BUILD=<folder> the build folder whose programs are played (default: build)
#   PLAY_NO_BUILD=1     skip the set-up and the build (the build folder must hold
#                       the programs already)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-patrol}"
case "$game" in
  patrol | patrolnv | arena) ;;
  nv1) game=patrolnv ;;  # the older name of the NV1 choice
  *)
    echo "usage: tools/play.sh [arena|patrol|patrolnv]" >&2
    exit 2
    ;;
esac
build="${PLAY_BUILD:-$root/build}"
play="${PLAY_DIR:-$root/data/play}"

if [ "${PLAY_NO_BUILD:-0}" != 1 ]; then
  echo "play: checking the packages"
  "$root/tools/setup.sh"
  echo "play: building into $build"
  "$root/tools/build.sh" "$build" >/dev/null
fi
for program in starter patrol patrolnv arena datagen_arena datagen_lorvantis; do
  if [ ! -x "$build/bin/$program" ]; then
    echo "play: $build/bin/$program is missing (build first, or leave PLAY_NO_BUILD unset)" >&2
    exit 1
  fi
done

# Writes a data set with its generator into a folder unless the folder already
# holds the set of this very generator (a stamp of the generator's checksum).
datagen() {
  local generator="$1" folder="$2" label="$3"
  local stamp="$folder/.datagen-stamp" sum
  sum="$(sha256sum "$generator" | cut -d' ' -f1)"
  mkdir -p "$folder"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$sum" ]; then
    echo "play: the $label data set in $folder is up to date"
    return
  fi
  echo "play: writing the $label data set into $folder"
  rm -f "$stamp"
  "$generator" "$folder"
  echo "$sum" >"$stamp"
}

if [ "$game" = arena ]; then
  datagen "$build/bin/datagen_arena" "$play/arena" arena
  ln -sf "$build/bin/arena" "$play/arena/arena"
  echo "play: starting arena in $play/arena"
  cd "$play/arena"
  PLAT_CD="${PLAT_CD:-$play/arena/cd}" exec ./arena
fi

datagen "$build/bin/datagen_lorvantis" "$play" Lorvantis
mkdir -p "$play/system"
# The programs the launcher starts, under their Windows names.
ln -sf "$build/bin/patrol" "$play/native.exe"
ln -sf "$build/bin/patrolnv" "$play/nv_setup.exe"
ln -sf "$build/bin/starter" "$play/starter"
# The NV1 driver stand-ins sit in the system folder only to play patrolnv: the
# launcher starts nv_setup.exe when it finds nvapi.so, native.exe otherwise, and
# patrolnv imports both libraries at its start.
rm -f "$play/system/nvapi.so" "$play/system/nvvidmod.so"
if [ "$game" = patrolnv ]; then
  cp "$build/lib/nvapi.so" "$build/lib/nvvidmod.so" "$play/system/"
fi
echo "play: starting the launcher in $play (it starts $([ "$game" = patrolnv ] && echo nv_setup.exe || echo native.exe))"
cd "$play"
PLAT_CD="${PLAT_CD:-$play/cd}" PLAT_SYSDIR="$play/system" exec ./starter
