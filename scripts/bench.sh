#!/usr/bin/env bash
# Builds the benchmarks (release) and runs every one of them: each prints its
# figures, and those measured against a bound print their ratios, either as
# "ratio ..." lines or as counters named "...ratio=<value>" on a result line;
# both are gathered again at the end. Arguments go to every benchmark (for example
# --benchmark_filter=Small). The benchmarks that open windows run under Xvfb, as
# scripts/test.sh runs the window tests, so a machine without a display gives
# every figure. Not run by CI: benchmarks are measurements, and a busy machine
# changes them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
jobs=${WJ_JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DWJ_ENGINE_TESTS=OFF >/dev/null
mapfile -t targets < <(cmake --build build --target help | sed -n 's/^\(bench_[A-Za-z0-9_]*\):.*/\1/p' | sort -u)
if [ ${#targets[@]} -eq 0 ]; then
  echo "No benchmarks found." >&2
  exit 1
fi
cmake --build build -j "$jobs" --target "${targets[@]}"

# Benchmarks that open the editor's windows.
window_targets=" bench_Shell "

ratios=""
status=0
for target in "${targets[@]}"; do
  program=("build/bench/$target")
  if [[ "$window_targets" == *" $target "* ]]; then
    program=(xvfb-run -a -s "-screen 0 1280x1024x24" "${program[@]}")
  fi
  echo "== $target"
  if ! output=$("${program[@]}" --benchmark_color=false "$@" 2>&1); then
    status=1
  fi
  echo "$output"
  found=$(echo "$output" | grep '^ratio ' | sed "s/^/$target: /" || true)
  [ -n "$found" ] && ratios+="$found"$'\n'
  counters=$(echo "$output" | awk -v t="$target" '
    /ratio=/ { line = t ": " $1; for (i = 2; i <= NF; ++i) if ($i ~ /ratio=/) line = line " " $i; print line }')
  [ -n "$counters" ] && ratios+="$counters"$'\n'
done

echo "== ratios"
printf '%s' "$ratios"
exit $status
