#!/usr/bin/env bash
# Refuses an #include whose path has a ".." part in our own sources: such a path climbs out of
# the include root it starts from, so a library compiles against headers its target does not
# expose (engine/../views/Palette.h builds with only the engine's include roots).
#
#   scripts/check-includes.sh
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*/)?\.\.(/|[">])'
if git ls-files -z -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp' '*.mm' '*.inc' | xargs -0 -r grep -nE "$pattern"; then
  echo "includes above climb out of their include root with '..': name the header from its root" >&2
  exit 1
fi
echo "== includes: none climbs with '..'"
