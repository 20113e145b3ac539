#!/usr/bin/env bash
# Builds the release benchmarks (targets bench_*), runs each one and repeats at the end the
# ratios they print (lines starting with "ratio "): each measured side over its baseline, timed
# in turn within one benchmark, and each per-item cost's largest over its smallest size. Extra arguments go to every benchmark.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/deps.sh
install_missing_packages

cmake --preset release
mapfile -t targets < <(ninja -C build/release -t targets all | grep -o '^bench_[A-Za-z0-9_]*' | sort -u)
if ((${#targets[@]} == 0)); then
  echo "no bench_* targets (is NIGHTCAMP_BENCH off?)" >&2
  exit 1
fi
cmake --build --preset release --target "${targets[@]}"

log=$(mktemp)
trap 'rm -f -- "$log"' EXIT
for bench in build/release/bench/bench_*; do
  [[ -f "$bench" && -x "$bench" ]] || continue
  echo "== $bench"
  "$bench" --benchmark_counters_tabular=true --benchmark_color=false "$@" | tee -a "$log"
done

echo "== ratios"
# Colour codes are stripped first, in case a benchmark was asked for them.
sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -h '^ratio ' || echo "(no ratios reported)"
