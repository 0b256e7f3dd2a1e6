#!/usr/bin/env bash
# The engine includes no toolkit, GL, EGL or Direct3D stand-in header, and the
# render driver no toolkit header; the exporter plug-in includes no engine,
# toolkit or GL header. Prints the offending lines and fails.
set -uo pipefail
cd "$(dirname "$0")/.."

status=0
engine=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](wx/|GL/|GLES[0-9]*/|EGL/|KHR/|epoxy/|platform/d3d9/|platform/ui/)' WJEngine2 2>/dev/null)
if [ -n "$engine" ]; then
  echo "Layering: WJEngine2/ must not include toolkit, GL, EGL or Direct3D stand-in headers:"
  echo "$engine"
  status=1
fi
driver=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](wx/|platform/ui/)' render-driver 2>/dev/null)
if [ -n "$driver" ]; then
  echo "Layering: render-driver/ must not include toolkit headers:"
  echo "$driver"
  status=1
fi
exporter=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](WJEngine2/|wx/|GL/|GLES[0-9]*/|EGL/|KHR/|epoxy/|platform/d3d9/|platform/ui/)' WJ2Exporter 2>/dev/null)
if [ -n "$exporter" ]; then
  echo "Layering: WJ2Exporter/ must not include engine, toolkit or GL headers:"
  echo "$exporter"
  status=1
fi
exit $status
