#!/usr/bin/env bash
# Fails when a file of one source folder includes a header from a folder it does not declare it
# uses. The build runs it before the folder compiles (nightcamp_layer in CMakeLists.txt), because
# the repository root is on every include path and the compiler alone would accept any include.
# Usage: check_layers.sh ROOT FOLDER [USED_FOLDER...]
set -euo pipefail
root=$1
folder=$2
shift 2
allowed=" $folder $* "
allowedList=$(printf '%s/ ' "$folder" "$@")
layers=" platform core ads frontend gameplay atmosphere content app tests "

faults=0
# grep prints FILE:LINE:TEXT; only includes whose first path part names a source folder count.
while IFS=: read -r file line text; do
  [[ $text =~ include[[:space:]]*[\"\<]([^\">]*) ]] || continue
  target=${BASH_REMATCH[1]}
  [[ $target == */* ]] || continue
  top=${target%%/*}
  if [[ $top == ".." ]]; then
    echo "${file#"$root"/}:$line: error: \"$target\" climbs out of $folder/: include by the path from the repository root" >&2
    faults=$((faults + 1))
  elif [[ $layers == *" $top "* && $allowed != *" $top "* ]]; then
    echo "${file#"$root"/}:$line: error: $folder/ may not include \"$target\": it may use only ${allowedList% } (nightcamp_layer in CMakeLists.txt)" >&2
    faults=$((faults + 1))
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$root/$folder" || true)

if ((faults > 0)); then
  echo "check_layers: $faults forbidden include(s) in $folder/" >&2
  exit 1
fi
