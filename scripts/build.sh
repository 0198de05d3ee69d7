#!/usr/bin/env bash
# Configures and builds both plug-ins, the tests and the benchmarks in ./build.
#
#   scripts/build.sh                        build only
#   scripts/build.sh --install              and copy both bundles to ~/.vst/ and the factory
#                                           presets and shapes into the presets folder
#   scripts/build.sh --install-only NAME    the same with one bundle, NAME being Vortrel or
#                                           Vortrel_MFX (both present themselves to a host as one
#                                           plug-in, so some hosts show only one of the two)
#
# Factory files already in the presets folder are kept. VORTREL_WERROR=ON (as CI sets it) turns
# warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}

only=""
case "${1:-}" in
  "" | --install) ;;
  --install-only)
    only=${2:-}
    if [ "$only" != Vortrel ] && [ "$only" != Vortrel_MFX ]; then
      echo "usage: $0 --install-only Vortrel|Vortrel_MFX" >&2
      exit 2
    fi ;;
  *)
    echo "usage: $0 [--install | --install-only Vortrel|Vortrel_MFX]" >&2
    exit 2 ;;
esac

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$HOME/.vst" \
  -DVORTREL_WERROR="${VORTREL_WERROR:-OFF}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"

if [ "${1:-}" = "--install" ]; then
  cmake --install "$BUILD_DIR"
  echo "installed Vortrel and Vortrel_MFX into $HOME/.vst"
elif [ -n "$only" ]; then
  cmake --install "$BUILD_DIR" --component "$only"
  cmake --install "$BUILD_DIR" --component factory
  echo "installed $only into $HOME/.vst"
  other=Vortrel_MFX
  [ "$only" = Vortrel_MFX ] && other=Vortrel
  if [ -d "$HOME/.vst/$other" ]; then
    echo "note: $HOME/.vst/$other is still installed; a host that lists one plug-in per" \
      "identifier may show it instead (remove it with: rm -r \"$HOME/.vst/$other\")"
  fi
fi
