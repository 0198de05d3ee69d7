#!/usr/bin/env bash
# Configures and builds both plug-ins, the tests and the benchmarks in ./build.
# With --install the two bundles are copied to ~/.vst/ and the factory presets and shapes into
# the presets folder (files already there are kept). VORTREL_WERROR=ON (as CI sets it) turns
# warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$HOME/.vst" \
  -DVORTREL_WERROR="${VORTREL_WERROR:-OFF}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
if [ "${1:-}" = "--install" ]; then
  cmake --install "$BUILD_DIR"
  echo "installed into $HOME/.vst"
fi
