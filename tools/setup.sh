#!/usr/bin/env bash
# Installs what the build, the tests and the games need from Debian's packages
# (32-bit libraries from the i386 multiarch archive), and with FUZZ_CLANG set the
# clang of the fuzzing build. Safe to run again: when
# everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake pkg-config g++-multilib clang-format
  libgtest-dev:i386 libgmock-dev:i386 libbenchmark-dev:i386
  libsdl2-dev:i386
  libpng-dev:i386 libfreetype-dev:i386 libsndfile1-dev:i386
  libavformat-dev:i386 libavcodec-dev:i386 libswscale-dev:i386
  fonts-dejavu-core fonts-ipafont-gothic
  xvfb xauth xdotool x11-apps
  # The X fonts: SDL draws its message boxes (the games' help and About boxes) in one
  # of them, and without them shows no box at all.
  xfonts-base
)
# The fuzzing build (tools/fuzz.sh sets FUZZ_CLANG): clang-16, whose runtime package
# carries the 32-bit libFuzzer and sanitizers, and llvm-16 for the symbolizer of the
# sanitizers' reports.
if [ -n "${FUZZ_CLANG:-}" ]; then
  packages+=(clang-16 libclang-rt-16-dev llvm-16)
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  missing=("${packages[@]}")
else
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
fi

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
