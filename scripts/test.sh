#!/usr/bin/env bash
# Builds everything and runs every test: the layering check; the check that the
# built driver exports only its hook and needs no engine symbol; the program, the
# driver and the platform tests in build/ (the "gui" ones in lanes at once,
# each under an X server of its own); the engine, the editor and their tests
# built with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan; and
# the file readers' fuzz targets built with clang's libFuzzer in build/fuzz,
# each run for a few seconds from its seeds. Leaks and faults of system
# libraries' own code are suppressed by scripts/lsan-libraries.supp and
# scripts/asan-libraries.supp, which name libraries only. Non-zero on any
# failure.
#
# Once the release build is done, three chains run at once, so that the cores
# the window tests leave idle build the other two: the release tests; the
# sanitizer build and its tests; the fuzz build and its runs. The sanitizer
# chain is the longest, so the fuzz chain yields to it and takes the cores the
# other two leave. Each chain's output is printed whole when all have ended.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/check-layering.sh

jobs=${WJ_JOBS:-$(nproc)}
# The compiler cache serves every checkout of the repository, wherever it lies
# (CI's clone included): paths below the checkout are hashed relative to it,
# and the build folder is left out of the hash of objects with debug
# information (the sanitizer build's).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
# An object the cache does not hold is compiled once, not preprocessed first
# to look it up: the cache takes its inputs from the dependency list the
# compiler writes for ninja anyway (a tenth of the compile time of a window
# test's source went to that second preprocessing).
export CCACHE_DEPEND=${CCACHE_DEPEND:-true}
# The GL stack renders on the CPU (Mesa's llvmpipe), by default with a thread
# per core in every context of every test at once: with one render thread a
# context draws the same pictures, and the engine's GL tests took a sixth
# less CPU time, most of it system time spent waking the render threads (the
# window tests, which draw small views, about as much as before).
export LP_NUM_THREADS=${LP_NUM_THREADS:-1}

# Runs the "gui" tests of a build folder in lanes at once (WJ_GUI_LANES; by
# default three quarters of the cores, two at the least: a window test keeps
# about one core busy two thirds of its time, and the other chains' builds
# take what is left), each test under an X server of its own
# (a test's windows, pointer and focus are its display's). A lane takes the
# next test of one shared queue, the longest first (the long programs' shards
# and Shell's Cancel table before the short programs), so the lanes end
# together. Prints each lane's output in turn. Non-zero when a test fails.
run_gui_tests() {
  local default_lanes=$((jobs * 3 / 4 > 2 ? jobs * 3 / 4 : 2))
  local folder=$1 runner=$PWD/scripts/with-xvfb.sh lanes=${WJ_GUI_LANES:-$default_lanes} status=0
  local queue lock
  queue=$(mktemp)
  lock=$(mktemp)
  # "number name" of each gui test, the long ones first.
  (cd "$folder" && ctest -L gui -N) | sed -n 's/^ *Test *#\([0-9]*\): *\([^ ]*\).*/\1 \2/p' |
    awk '{ rank = ($2 ~ /^Shell\/(shard|cancels)/) ? 0 : ($2 ~ /^(2DModeller|Dialogs\/shard|Panels\/shard)/) ? 1 : 2;
           print rank, NR, $1 }' | sort -n -k1,1 -k2,2 | awk '{ print $3 }' >"$queue"
  if [ ! -s "$queue" ]; then
    rm -f "$queue" "$lock"
    return 0
  fi
  local logs=() pids=() lane
  for lane in $(seq "$lanes"); do
    local log
    log=$(mktemp)
    logs+=("$log")
    (
      lane_status=0
      while :; do
        number=$(flock "$lock" sh -c 'head -n 1 "$1"; sed -i 1d "$1"' sh "$queue")
        [ -n "$number" ] || break
        (cd "$folder" && "$runner" ctest -I "$number,$number" --output-on-failure) || lane_status=1
      done
      exit $lane_status
    ) >"$log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  cat "${logs[@]}"
  rm -f "${logs[@]}" "$queue" "$lock"
  return $status
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DWJ_ENGINE_TESTS=OFF
# The sanitizer build lies beside build/, at the same depth: the tests' own
# objects, built alike in both, then have the same relative paths, and the
# compiler cache gives it the release build's.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DWJ_SANITIZE=ON -DWJ_ONLY_ENGINE=ON \
  -DWJ_WINDOW_TESTS=ON -DWJ_ENGINE_TESTS=ON
# The fuzz build takes the packaged clang, whatever compiler the others use.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DWJ_FUZZ=ON -DWJ_ONLY_ENGINE=ON -DWJ_ENGINE_TESTS=ON
cmake --build build -j "$jobs"

# Runs every test of a build folder: the ones without windows in parallel
# while the gui ones run in their lanes (so that no core waits for the longest
# test of one kind), each kind's output printed whole. Non-zero when a test
# fails.
run_all_tests() {
  local folder=$1 status=0 log
  log=$(mktemp)
  (cd "$folder" && ctest -LE gui --output-on-failure -j "$jobs") >"$log" 2>&1 &
  local plain=$!
  run_gui_tests "$folder" || status=1
  wait "$plain" || status=1
  cat "$log"
  rm -f "$log"
  return $status
}

release_chain() {
  local status=0
  scripts/check-driver-exports.sh build || status=1
  run_all_tests build || status=1
  return $status
}

# The same under the sanitizers, with the editor's windows and the engine's
# tests. Suppressed are only the system
# libraries' own leaks and faults (the two .supp files name libraries only);
# UBSan stays fatal.
asan_chain() {
  local status=0
  nice cmake --build build-asan -j "$jobs" || return 1
  # The leak check's tracer does not walk the dynamic thread-local blocks: the
  # runtime keeps stale ranges for those of libraries loaded and unloaded at run
  # time (the driver, the GL stack), and walking one crashed the tracer at the
  # exit of a test that had passed, about one run in four.
  # Freed memory is held back 32 MB deep, an allocation's stack is noted 10
  # frames deep, and free pages are not given back to the system while a test
  # runs: with the defaults (256 MB, 30, given back every few seconds) the
  # window tests took twice the system time, most of it in the page-table
  # flushes of the give-backs.
  export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0:quarantine_size_mb=32:malloc_context_size=10:allocator_release_to_os_interval_ms=-1:suppressions=$PWD/scripts/asan-libraries.supp"
  export UBSAN_OPTIONS=print_stacktrace=1
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-libraries.supp:print_suppressions=0"
  # The release tests have ended by now (they take far less than this
  # build), the fuzz chain has ended or yields: the window tests take a lane
  # per core.
  WJ_GUI_LANES=${WJ_GUI_LANES:-$jobs} run_all_tests build-asan || status=1
  return $status
}

# Each fuzz target for a few seconds from its seeds (the entries of build/fuzz).
# Below the sanitizer build's priority (nice 10): the runs are counted in
# inputs, so the result is the same however long they wait.
fuzz_chain() {
  nice -n 15 cmake --build build/fuzz -j "$jobs" --target fuzz_all || return 1
  (cd build/fuzz && nice -n 15 ctest --output-on-failure -j "$jobs")
}

logs=()
pids=()
for chain in release_chain asan_chain fuzz_chain; do
  log=$(mktemp)
  logs+=("$log")
  ( set +e; start=$SECONDS; "$chain"; code=$?; echo "== $chain: $((SECONDS - start)) s, status $code"; exit $code ) \
    >"$log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
cat "${logs[@]}"
rm -f "${logs[@]}"

if [ $status -ne 0 ]; then
  echo "Tests FAILED"
else
  echo "All tests passed"
fi
exit $status
