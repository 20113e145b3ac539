#!/usr/bin/env bash
# Builds the release preset and runs the game: in a window when a display is there, else
# headless. Arguments go to the game; with none, a headless run plays itself (autoplay).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$root/scripts/deps.sh"
install_missing_packages
# Built from the repo root, run from the caller's directory so relative paths in "$@" still work.
(cd "$root" && cmake --preset release && cmake --build --preset release)

game=$root/build/release/app/game
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$game" "$@"
fi
if (($# > 0)); then
  exec "$game" --headless "$@"
fi
exec "$game" --headless --autoplay
