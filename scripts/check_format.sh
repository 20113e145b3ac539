#!/usr/bin/env bash
# Checks that every C++ source in the checkout is laid out as the repo's .clang-format says.
# Prints the files that are not and the command that fixes them; exits 1 when there is one.
# ./test.sh runs it first: it takes about a second.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if ! command -v clang-format >/dev/null 2>&1; then
  echo "check_format: clang-format is not installed (Debian package clang-format)" >&2
  exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked and new files alike; a tracked file already deleted is left out.
  mapfile -d '' listed < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
  files=()
  for file in "${listed[@]}"; do [[ -f $file ]] && files+=("$file"); done
else
  mapfile -d '' files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0)
fi

# --dry-run reports each place that would change as a warning and fails only when clang-format
# itself cannot run (an unreadable file, a broken .clang-format).
if ! output=$(printf '%s\0' "${files[@]}" | xargs -0 -r -P"$(nproc)" -n 40 clang-format --dry-run 2>&1); then
  echo "$output" | head -20
  echo "check_format: clang-format failed" >&2
  exit 1
fi
mapfile -t unformatted < <(sed -n 's/^\([^:]*\.\(cpp\|h\)\):[0-9]*:[0-9]*: warning:.*/\1/p' <<<"$output" | sort -u)

if ((${#unformatted[@]} > 0)); then
  echo "check_format: not formatted as .clang-format says:"
  printf '  %s\n' "${unformatted[@]}"
  echo "fix with: clang-format -i ${unformatted[*]}"
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"
