#!/usr/bin/env bash
# The layer check on small made-up trees: each case is one file in one folder, the folders that
# folder may use, and what the check must say. A forbidden include fails with the file, line and
# header; an allowed one passes.
# Usage: check_layers_test.sh CHECK_LAYERS_SCRIPT
set -uo pipefail
check=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/nightcamp-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# case NAME FOLDER "USES" FILE CONTENT EXPECTED_EXIT [EXPECTED_STDERR]
case_() {
  local name=$1 folder=$2 uses=$3 file=$4 content=$5 expectedExit=$6 expectedText=${7:-}
  local root=$work/$name
  mkdir -p "$root/$folder/$(dirname "$file")"
  printf '%s\n' "$content" >"$root/$folder/$file"
  local output exitCode
  # shellcheck disable=SC2086 # USES is a list of folder names
  output=$("$check" "$root" "$folder" $uses 2>&1)
  exitCode=$?
  if ((exitCode != expectedExit)); then
    echo "FAIL: $name: exit $exitCode, expected $expectedExit; said: $output" >&2
    failures=$((failures + 1))
  elif [[ -n $expectedText && $output != *"$expectedText"* ]]; then
    echo "FAIL: $name: expected \"$expectedText\" in: $output" >&2
    failures=$((failures + 1))
  fi
}

case_ upward core "" a.cpp $'#include "core/a.h"\n#include "frontend/menu.h"' 1 \
  'core/a.cpp:2: error: core/ may not include "frontend/menu.h": it may use only core/'
case_ declared frontend "ads core platform" menu.cpp \
  $'#include "frontend/menu.h"\n#include "ads/ads.h"\n#include "core/game.h"\n#include "platform/x.h"' 0
case_ platform_without_uses core "" a.cpp '#include "platform/object/ref.h"' 1 \
  'core/a.cpp:1: error: core/ may not include "platform/object/ref.h"'
case_ other_headers core "platform" a.cpp \
  $'#include <vector>\n#include <nlohmann/json.hpp>\n#include "a.h"\n#include "sub/b.h"' 0
case_ angle_brackets core "platform" a.cpp '#include <gameplay/level.h>' 1 \
  'core/a.cpp:1: error: core/ may not include "gameplay/level.h"'
case_ indented_in_a_condition ads "core platform" a.cpp \
  $'#if 1\n  #  include "content/scene.h"\n#endif' 1 'ads/a.cpp:2: error: ads/ may not include "content/scene.h"'
case_ climbing_out core "platform" sub/a.h '#include "../../ads/ads.h"' 1 \
  'core/sub/a.h:1: error: "../../ads/ads.h" climbs out of core/'
case_ test_helpers core "platform" a.cpp '#include "tests/support/print.h"' 1 \
  'may not include "tests/support/print.h"'
case_ every_fault_counted core "platform" a.cpp $'#include "app/a.h"\n#include "ads/b.h"' 1 \
  'check_layers: 2 forbidden include(s) in core/'

if ((failures > 0)); then
  echo "check_layers_test: $failures case(s) failed" >&2
  exit 1
fi
echo "check_layers_test: every case passed"
