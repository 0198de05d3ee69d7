#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
  g++ cmake make pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev \
  juce-modules-source zlib1g-dev \
  libfftw3-dev libcairo2-dev libx11-dev libxcursor-dev libxi-dev libxtst-dev libasound2-dev \
  libsvgpp-dev libboost-dev libxml2-dev \
  clang libclang-rt-14-dev clang-format-14 \
  python3 python3-numpy python3-scipy python3-mido midicsv \
  xvfb xauth fonts-dejavu-core zenity xdg-utils
