#!/usr/bin/env bash
# Builds everything and runs every test: the layering check; the check that the
# built driver exports only its hook and needs no engine symbol; the program, the
# driver and the platform tests in build/ (the "gui" ones under Xvfb, in two
# halves at once); then the engine, the editor and their tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer in build/asan. Leaks and
# faults of system libraries' own code are suppressed by
# scripts/lsan-libraries.supp and scripts/asan-libraries.supp, which name
# libraries only. Non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/check-layering.sh

jobs=${WJ_JOBS:-$(nproc)}

# Runs the "gui" tests of a build folder in two halves at once, each under an
# X server of its own (the tests of one half run one after another, as they
# share that server's focus), then prints each half's output in turn.
# Non-zero when a test of either half fails.
run_gui_tests() {
  local folder=$1 runner=$PWD/scripts/with-xvfb.sh numbers half status=0
  numbers=$(cd "$folder" && ctest -L gui -N | sed -n 's/^ *Test *#\([0-9]*\):.*/\1/p')
  [ -n "$numbers" ] || return 0
  local logs=() pids=()
  for half in 1 0; do
    local list log
    list=$(echo "$numbers" | awk -v h=$half 'NR % 2 == h' | paste -sd, -)
    [ -n "$list" ] || continue
    log=$(mktemp)
    logs+=("$log")
    (cd "$folder" && "$runner" ctest -I "0,0,0,$list" --output-on-failure) >"$log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  cat "${logs[@]}"
  rm -f "${logs[@]}"
  return $status
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DWJ_ENGINE_TESTS=OFF
cmake --build build -j "$jobs"

status=0
scripts/check-driver-exports.sh build || status=1
(cd build && ctest -LE gui --output-on-failure -j "$jobs") || status=1
run_gui_tests build || status=1

# The same under the sanitizers, with the editor's windows: the engine's tests
# in parallel, then the gui ones in two halves. Suppressed are
# only the system libraries' own leaks and faults (the two .supp files name
# libraries only); UBSan stays fatal.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DWJ_SANITIZE=ON -DWJ_ONLY_ENGINE=ON \
  -DWJ_WINDOW_TESTS=ON -DWJ_ENGINE_TESTS=ON
cmake --build build/asan -j "$jobs"
# The leak check's tracer does not walk the dynamic thread-local blocks: the
# runtime keeps stale ranges for those of libraries loaded and unloaded at run
# time (the driver, the GL stack), and walking one crashed the tracer at the
# exit of a test that had passed, about one run in four.
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0:suppressions=$PWD/scripts/asan-libraries.supp" UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-libraries.supp:print_suppressions=0"
(cd build/asan && ctest -LE gui --output-on-failure -j "$jobs") || status=1
run_gui_tests build/asan || status=1

if [ $status -ne 0 ]; then
  echo "Tests FAILED"
else
  echo "All tests passed"
fi
exit $status
