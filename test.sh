#!/usr/bin/env bash
# Installs what is missing, checks the layout of every C++ source (scripts/check_format.sh), then
# builds and runs every test (unit tests and scenarios): the release preset, then the asan preset
# (address and undefined-behaviour sanitizers). The release tests run while the asan build
# compiles, so a core that one of them leaves idle (a link, a test waiting for its child) does the
# other's work; their output follows once that build is done.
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

build() {
  echo "== $1: build"
  cmake --preset "$1" && cmake --build --preset "$1"
}

run_tests() {
  ctest --preset "$1" -j"$jobs" --timeout 900 >"build/$1/ctest.log" 2>&1
}

# Adds a preset's test summary and failed tests to the summary from its log.
summarise() {
  local preset=$1 testStatus=$2 log=build/$1/ctest.log line failed
  line=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 || true)
  summary+=("$preset: ${line:-no test summary (see $log)}")
  if ((testStatus != 0)); then
    status=1
    while IFS= read -r failed; do summary+=("  failed: ${failed#"${failed%%[![:space:]]*}"}"); done \
      < <(sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' || true)
  fi
}

releaseTests=
if build release; then
  echo "== release: tests (beside the asan build; output below once it is done)"
  run_tests release &
  releaseTests=$!
else
  summary+=("release: build failed")
  status=1
fi

asanBuilt=true
build asan || asanBuilt=false

if [[ -n $releaseTests ]]; then
  echo "== release: tests"
  testStatus=0
  wait "$releaseTests" || testStatus=$?
  cat build/release/ctest.log
  summarise release "$testStatus"
fi

if $asanBuilt; then
  echo "== asan: tests"
  testStatus=0
  set +e
  ctest --preset asan -j"$jobs" --timeout 900 2>&1 | tee build/asan/ctest.log
  testStatus=${PIPESTATUS[0]}
  set -e
  summarise asan "$testStatus"
else
  summary+=("asan: build failed")
  status=1
fi

echo "== summary"
printf '%s\n' "${summary[@]}"
exit "$status"
