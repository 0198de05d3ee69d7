#!/usr/bin/env bash
# The windows' test seam stays out of the plug-in's bundles: no symbol of it, nor of the press
# clock and the list of open windows that test programs keep, in a bundle's dynamic symbol table
# (where a host could reach one or fill one in) or in its static one.
#
#   check_bundle_symbols.sh NM BUNDLE...
set -euo pipefail
nm=$1
shift
status=0
for bundle in "$@"; do
  static=$("$nm" -C "$bundle")
  # A stripped bundle could not tell: the window's own code must be listed.
  if ! grep -q 'VSTGUI::X11Window::pumpEvents' <<<"$static"; then
    echo "$bundle: no static symbol table to look in"
    status=1
    continue
  fi
  found=$({ echo "$static"; "$nm" -D -C "$bundle"; } | grep -E 'X11WindowSeam|windowtest|PressClock|pressTime|syncOpenWindows|OpenWindows' || true)
  if [ -n "$found" ]; then
    echo "$bundle carries test hooks:"
    echo "$found"
    status=1
  fi
done
if [ "$status" -eq 0 ]; then echo "no test hooks in: $*"; fi
exit "$status"
