#!/usr/bin/env bash
# Runs every test program of an existing build whole, each in one process, its tests in an
# order shuffled with a seed that is printed. CTest starts one process per test, so a test
# that leans on what an earlier test left in the process (a cache, a global setting) passes
# there and fails here. The programs that open windows start their own private X server.
#
#   scripts/test-shuffled.sh [seed]     (1..99999; default a random one)
#
# Reuses $BUILD_DIR (default build) as scripts/test.sh left it; builds nothing. A failure
# prints the command that repeats it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(cd "${BUILD_DIR:-build}" && pwd)
SEED=${1:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}
JOBS=${SHUFFLE_JOBS:-$(nproc)}
LOGS=$(mktemp -d)
trap 'rm -rf "$LOGS"' EXIT

programs=$(find "$BUILD_DIR/tests" -maxdepth 1 -type f -name '*_tests' -perm -u+x | sort)
if [ -z "$programs" ]; then
  echo "no test programs in $BUILD_DIR/tests: run scripts/test.sh first" >&2
  exit 1
fi
echo "== whole test programs, shuffled with seed $SEED (repeat: scripts/test-shuffled.sh $SEED)"

# One program: run from where CTest runs it; the log keeps its output for a failure.
run_one() {
  local program=$1 seed=$2 logs=$3
  local name
  name=$(basename "$program")
  if (cd "$(dirname "$program")" && "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1) \
      >"$logs/$name.log" 2>&1; then
    echo "passed  $name"
  else
    echo "FAILED  $name" | tee "$logs/$name.failed"
  fi
}
export -f run_one
printf '%s\n' $programs | xargs -P "$JOBS" -I{} bash -c 'run_one "$@"' _ {} "$SEED" "$LOGS"

failed=0
for f in "$LOGS"/*.failed; do
  [ -e "$f" ] || continue
  name=$(basename "$f" .failed)
  echo "---- $name (seed $SEED)"
  tail -n 60 "$LOGS/$name.log"
  echo "repeat: (cd $BUILD_DIR/tests && ./$name --gtest_shuffle --gtest_random_seed=$SEED)"
  failed=1
done
if [ "$failed" -ne 0 ]; then exit 1; fi
echo "== whole test programs: all passed in shuffled order (seed $SEED)"
