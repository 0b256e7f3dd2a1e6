#!/usr/bin/env bash
# Runs a command under an X server of its own (Xvfb, 1280 x 1024, 24 bits) and
# returns the command's status. The server picks a free display itself
# (-displayfd), so several of these can start at the same moment.
set -uo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 command [arguments]" >&2
  exit 2
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
server=$!
for _ in $(seq 300); do
  [ -s "$dir/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$dir/server.log" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
DISPLAY=":$(tr -d '[:space:]' <"$dir/display")" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
