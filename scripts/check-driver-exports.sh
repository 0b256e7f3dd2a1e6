#!/usr/bin/env bash
# The built render driver exports DriverHook and nothing else, and leaves no
# engine symbol for the loader to find: it must carry its own copies of what
# it uses. Usage: check-driver-exports.sh <build dir>. Prints what is wrong
# and fails.
set -uo pipefail
build=${1:-build}
driver=$build/bin/Drivers/Kestrel.so
engine=$build/lib/libWJEngine2.a
if [ ! -f "$driver" ]; then
  echo "Driver exports: $driver is missing"
  exit 1
fi

status=0
exports=$(nm -D --defined-only "$driver" | awk '$2 ~ /^[A-Za-z]$/ && $2 != "U" {print $3}' | sed 's/@.*//' | sort -u)
if [ "$exports" != "DriverHook" ]; then
  echo "Driver exports: Kestrel.so must export only DriverHook, it exports:"
  echo "$exports"
  status=1
fi

if [ -f "$engine" ]; then
  undefined=$(nm -D --undefined-only "$driver" | awk '{print $2}' | sed 's/@.*//' | sort -u)
  engineSymbols=$(nm --defined-only "$engine" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBRVW]$/ {print $3}' | sort -u)
  shared=$(comm -12 <(echo "$undefined") <(echo "$engineSymbols"))
  if [ -n "$shared" ]; then
    echo "Driver exports: Kestrel.so needs engine symbols:"
    echo "$shared" | c++filt
    status=1
  fi
else
  echo "Driver exports: $engine is missing"
  status=1
fi
exit $status
