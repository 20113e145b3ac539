#!/usr/bin/env bash
# Runs clang-tidy's bugprone checks (the set in .clang-tidy) over the C++ sources of the engine,
# the game, the app, the tests and the benchmarks, or over the files given. It takes minutes, so
# it is not part of ./test.sh: run it before committing C++ changes. Exits 1 on any finding.
#
#   scripts/tidy.sh                     every source
#   scripts/tidy.sh app/game_main.cpp   just these
#   TIDY_JOBS=4 scripts/tidy.sh         fewer parallel jobs (default: every core)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/deps.sh
NIGHTCAMP_PACKAGES+=(clang-tidy)
install_missing_packages

# A configuration of its own, without precompiled headers (clang cannot read GCC's) and without
# unity batches (so that each test file has a compile command of its own); only the compile
# commands are needed, nothing is built.
cmake -S . -B build/tidy -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
  -DNIGHTCAMP_UNITY=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

sources='/(platform|core|frontend|gameplay|atmosphere|ads|content|app|tests|bench)/.*\.cpp$'
if (($# > 0)); then
  files=()
  for file in "$@"; do files+=("$(realpath "$file")"); done
else
  files=("$sources")
fi
run-clang-tidy -p build/tidy -j "${TIDY_JOBS:-$(nproc)}" -quiet "${files[@]}"
