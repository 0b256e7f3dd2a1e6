#!/usr/bin/env bash
# Builds everything and runs every test: the layering check; the check that the
# built driver exports only its hook and needs no engine symbol; the program, the
# driver and the platform tests in build/ (the "gui" ones under Xvfb); then the
# engine, the editor and their tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/asan. Leaks and faults of system
# libraries' own code are suppressed by scripts/lsan-libraries.supp and
# scripts/asan-libraries.supp, which name libraries only. Non-zero on any
# failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/check-layering.sh

jobs=${WJ_JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DWJ_ENGINE_TESTS=OFF
cmake --build build -j "$jobs"

status=0
scripts/check-driver-exports.sh build || status=1
(cd build && ctest -LE gui --output-on-failure -j "$jobs") || status=1
(cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest -L gui --output-on-failure) || status=1

# The same under the sanitizers, with the editor's windows: the engine's tests
# in parallel, then the gui ones one after another under Xvfb. Suppressed are
# only the system libraries' own leaks and faults (the two .supp files name
# libraries only); UBSan stays fatal.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DWJ_SANITIZE=ON -DWJ_ONLY_ENGINE=ON \
  -DWJ_WINDOW_TESTS=ON -DWJ_ENGINE_TESTS=ON
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:suppressions=$PWD/scripts/asan-libraries.supp" UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-libraries.supp:print_suppressions=0"
(cd build/asan && ctest -LE gui --output-on-failure -j "$jobs") || status=1
(cd build/asan && xvfb-run -a -s "-screen 0 1280x1024x24" ctest -L gui --output-on-failure) || status=1

if [ $status -ne 0 ]; then
  echo "Tests FAILED"
else
  echo "All tests passed"
fi
exit $status
