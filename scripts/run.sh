#!/usr/bin/env bash
# Builds the editor (release) and starts it from build/bin, its start-up folder,
# where its data folders and Drivers/ lie. Arguments go to the editor.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target WJEdit2 Kestrel wj_data

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "WJEdit2 needs a graphical display, and none is set (DISPLAY or WAYLAND_DISPLAY)." >&2
  exit 1
fi
# A file argument given relative to the repository stays valid after the
# change into build/bin.
args=()
for arg in "$@"; do
  if [ -e "$arg" ] && [[ "$arg" != /* ]]; then
    args+=("$PWD/$arg")
  else
    args+=("$arg")
  fi
done
cd build/bin
exec ./WJEdit2 "${args[@]}"
