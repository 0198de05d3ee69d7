# Configures the clang build with AddressSanitizer and UndefinedBehaviorSanitizer that the fuzz
# targets (scripts/fuzz.sh) and the window tests (scripts/asan-window.sh) share, so that the
# plug-in's libraries are compiled once for both. Sourced; sets BUILD_DIR.
#
# The build goes to $FUZZ_BUILD_DIR (default build-fuzz). Warnings fail it, as they fail CI's
# main build; VORTREL_WERROR=OFF reports them only.
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORTREL_BUILD_FUZZ=ON -DVORTREL_SANITIZE=ON -DVORTREL_BUILD_TESTS=ON -DVORTREL_BUILD_BENCH=OFF \
  -DVORTREL_WERROR="${VORTREL_WERROR:-ON}" \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
