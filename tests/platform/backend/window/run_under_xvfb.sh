#!/usr/bin/env bash
# Runs a command on a virtual X display; exit 77 (ctest's skip) where Xvfb is not installed.
set -euo pipefail
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: xvfb-run is not installed (apt-get install xvfb xauth)"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
