#!/usr/bin/env bash
# Builds the fuzz targets and the hostile-input tables with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, runs the tables once, then fuzzes each reader for a fixed time.
# The targets call the decoders of outside data directly (thousands of inputs a second); the
# tables cover applying what they accept to an engine.
#
#   scripts/fuzz.sh [total-seconds]     (default 150; split over the three fuzz targets)
#
# The build goes to $FUZZ_BUILD_DIR (default build-fuzz, shared with scripts/asan-window.sh:
# see scripts/sanitizer-build.sh); corpora live in $FUZZ_BUILD_DIR/corpus/<target> so that runs
# build on each other. Warnings fail the build, as they fail CI's main build;
# VORTREL_WERROR=OFF reports them only.
set -euo pipefail
cd "$(dirname "$0")/.."
TOTAL=${1:-150}
JOBS=${FUZZ_JOBS:-4}

source scripts/sanitizer-build.sh
cmake --build "$BUILD_DIR" -j "$JOBS" --target fuzz_setchunk fuzz_preset fuzz_shape hostile_tables

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== hostile-input tables under ASan/UBSan"
"$BUILD_DIR/fuzz/hostile_tables" --gtest_brief=1

PER=$(( TOTAL / 3 ))
if [ "$PER" -lt 5 ]; then PER=5; fi
for t in setchunk preset shape; do
  corpus="$BUILD_DIR/corpus/$t"
  mkdir -p "$corpus"
  # A few seeds so that every mode is reached from the start.
  printf '\x01' > "$corpus/seed-mode1"
  printf '\x02\x10\x20\x30' > "$corpus/seed-mode2"
  printf '\x03\x00\x00\x00' > "$corpus/seed-mode3"
  # Whole files from the test fixtures, taken as they stand (mode 0).
  fx=tests/fixtures
  case $t in
    setchunk)
      { printf '\x00'; tail -c +61 "$fx/files_preset_vortrel.fxp"; } > "$corpus/seed-record"
      { printf '\x00'; cat "$fx/chunk_old_layout_18816.bin"; } > "$corpus/seed-old-record" ;;
    preset)
      { printf '\x00'; cat "$fx/files_preset_vortrel.fxp"; } > "$corpus/seed-preset" ;;
    shape)
      { printf '\x00'; cat "$fx/files_shape_2056_pixels.shp"; } > "$corpus/seed-2056"
      { printf '\x00'; cat "$fx/files_shape_1544_oldest.shp"; } > "$corpus/seed-1544" ;;
  esac
  echo "== fuzz_$t for ${PER}s"
  log="$BUILD_DIR/fuzz_$t.log"
  if ! "$BUILD_DIR/fuzz/fuzz_$t" -max_total_time="$PER" -max_len=24000 -timeout=20 \
      -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$BUILD_DIR/crash-$t-" \
      "$corpus" >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "fuzz_$t failed; the input is in $BUILD_DIR/crash-$t-*"
    exit 1
  fi
  grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$log" || tail -n 5 "$log"
  # The execution rate of the whole run.
  grep -oE "DONE .*exec/s: [0-9]+" "$log" | grep -oE "exec/s: [0-9]+" || true
done
echo "== fuzzing done"
