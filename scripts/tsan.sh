#!/usr/bin/env bash
# Builds both plug-ins and the test programs with ThreadSanitizer and runs the tests that drive
# the object from several threads at once: a host's audio thread beside its user-interface
# thread (parameters, texts, state save and restore, presets, shapes, pastes, the MIDI-file
# export, the editor's reads and its window, its feeds of the audio thread's values with the
# waveform display on, the window's actions while others write), the pause handshake, and the
# GUI kit's setters and shared texts beside its painting. Any report fails the run.
#
#   scripts/tsan.sh
#
# The build goes to $TSAN_BUILD_DIR (default build-tsan). Warnings fail it, as they fail CI's
# main build (among them GCC's note that ThreadSanitizer cannot follow a bare fence, which would
# leave the tests blind to the ordering the code relies on); VORTREL_WERROR=OFF reports them only.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${TSAN_BUILD_DIR:-build-tsan}
JOBS=${TSAN_JOBS:-$(nproc)}

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTREL_TSAN=ON -DVORTREL_BUILD_BENCH=OFF \
  -DVORTREL_WERROR="${VORTREL_WERROR:-ON}" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target Vortrel Vortrel_MFX plugin_tests engine_tests gui_tests editor_tests

export TSAN_OPTIONS="halt_on_error=1 abort_on_error=0 exitcode=66 second_deadlock_stack=1 report_signal_unsafe=0"

run() {
  echo "== $1: $2"
  "$BUILD_DIR/tests/$1" --gtest_brief=1 --gtest_filter="$2"
}
run plugin_tests '*TwoThreads.*:*ManyInstances.*:*EditorWindow.OpensIdlesWhileAudioRuns*:*EditorFeeds.*:*HostTold.*'
run engine_tests 'ChunkConcurrent.*:Pause.*:PauseRace.*:AudioPath.PausedBlock*:PluginObject.CutoffTextWhileRateChanges*'
run gui_tests 'ThreadRule.*:SharedText.*'
run editor_tests 'Writers/GesturesWithAnotherWriter.*'
echo "== thread sanitizer: no reports"
