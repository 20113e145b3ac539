#!/usr/bin/env bash
# Installs what is missing, checks the layout of every C++ source (scripts/check_format.sh), then
# builds and runs every test (unit tests and scenarios): first the release preset, then the asan
# preset (address and undefined-behaviour sanitizers).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source scripts/deps.sh
install_missing_packages

jobs=$(nproc)
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
status=0
summary=()

echo "== format"
if scripts/check_format.sh; then
  summary+=("format: clean")
else
  summary+=("format: files need clang-format (listed above)")
  status=1
fi

for preset in release asan; do
  echo "== $preset: build"
  if ! { cmake --preset "$preset" && cmake --build --preset "$preset"; }; then
    summary+=("$preset: build failed")
    status=1
    continue
  fi
  echo "== $preset: tests"
  log=build/$preset/ctest.log
  set +e
  ctest --preset "$preset" -j"$jobs" --timeout 900 2>&1 | tee "$log"
  testStatus=${PIPESTATUS[0]}
  set -e
  line=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 || true)
  summary+=("$preset: ${line:-no test summary (see $log)}")
  if ((testStatus != 0)); then
    status=1
    while IFS= read -r failed; do summary+=("  failed: ${failed#"${failed%%[![:space:]]*}"}"); done \
      < <(sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' || true)
  fi
done

echo "== summary"
printf '%s\n' "${summary[@]}"
exit "$status"
