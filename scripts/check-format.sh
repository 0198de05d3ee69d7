#!/usr/bin/env bash
# Fails when any of our own C++ sources (the files git tracks, so no build folder) differs from
# what .clang-format asks for. Runs clang-format 14, the version scripts/install-deps.sh
# installs: other versions lay out some constructs differently.
#
#   scripts/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
FORMAT=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$FORMAT" >/dev/null; then
  echo "$FORMAT not found: scripts/install-deps.sh installs it" >&2
  exit 1
fi
"$FORMAT" --version
git ls-files -z -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp' | xargs -0 -r "$FORMAT" --dry-run --Werror
echo "== format: every source as .clang-format lays it out"
