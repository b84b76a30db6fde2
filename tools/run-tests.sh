#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   tools/run-tests.sh             normal build in build/
#   tools/run-tests.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
# KELTO_JOBS=N caps the parallel compile and test jobs (default: every core).
# KELTO_WERROR=OFF lets warnings through (default ON: a developer's and CI's
# build treats them as errors; a player's plain cmake build never does). The
# sanitizer build shows its warnings without stopping on them: GCC at -O1 with
# the sanitizers warns falsely inside the standard library (<regex>), and the
# normal build is the one that keeps the code free of warnings.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
werror=${KELTO_WERROR:-ON}
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  # Light debug info keeps the second build quick; -O1 keeps the instrumented tests fast.
  flags=(-DCMAKE_BUILD_TYPE=Debug -DKELTO_SANITIZE=ON -DKELTO_BENCH=OFF "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1")
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  werror=${KELTO_WERROR:-OFF}
fi
jobs=${KELTO_JOBS:-$(nproc)}
cmake -S . -B "$dir" -G Ninja "${flags[@]}" "-DKELTO_WERROR=$werror"
cmake --build "$dir" -j "$jobs"
# GL and window tests need a display: run everything under a virtual one.
run_ctest() { xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 "$@"; }
if [ "$dir" = build-asan ]; then
  # The GL driver and X11 keep allocations past exit from code we cannot
  # instrument; window tests run without the leak check, everything else with it.
  run_ctest -LE gl
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 run_ctest -L gl
else
  run_ctest
fi
