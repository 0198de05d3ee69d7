#!/usr/bin/env bash
# Builds the test programs of the GUI kit, the preset browser and the editor's window with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs their window tests on a private X
# server: windows and frames that go with a save dialog, a menu, a drag or a text field open,
# callbacks that let go of what called them, held presses, the browser's menus and dialogs, the
# editor's window opened and closed while audio runs and its gestures. Any use of freed memory,
# any leak (past those of fontconfig and cairo, see tests/gui/sanitizer_options.cpp) and any
# undefined operation fails the run, and so does a test program that runs past its time limit.
#
#   scripts/asan-window.sh
#
# The build is the fuzz targets' (scripts/sanitizer-build.sh: $FUZZ_BUILD_DIR, default
# build-fuzz), so after scripts/fuzz.sh only the test programs are left to compile. Warnings fail
# it, as they fail CI's main build; VORTREL_WERROR=OFF reports them only. $ASAN_TIME_LIMIT
# (default 600) is the longest a test program may run, in seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${ASAN_JOBS:-$(nproc)}
LIMIT=${ASAN_TIME_LIMIT:-600}

source scripts/sanitizer-build.sh
cmake --build "$BUILD_DIR" -j "$JOBS" --target gui_tests browser_tests editor_tests

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One program, from where CTest runs it, whole or for the tests the filter names.
run() {
  echo "== $1: $2"
  local status=0
  (cd "$BUILD_DIR/tests" && timeout "$LIMIT" "./$1" --gtest_brief=1 --gtest_filter="$2") || status=$?
  if [ "$status" -eq 124 ]; then echo "$1 ran past ${LIMIT}s"; fi
  return "$status"
}
run gui_tests '*'
run browser_tests '*'
run editor_tests 'EditorWindow.*:RefusingHost.*:Gestures.*:OtherButtons.*'
echo "== address and undefined-behaviour sanitizers: no reports"
