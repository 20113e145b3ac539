#!/usr/bin/env bash
# Installs the game into a prefix, moves the prefix elsewhere (out of reach of the checkout) and
# plays one level from there; then shows that the moved copy's config is the one read and that
# a missing one is an error naming where the game looked. With "window" last (run on a display),
# it checks instead that the moved install opens its window and draws.
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR [window]
set -uo pipefail
if ! { (($# == 3)) || { (($# == 4)) && [[ $4 == window ]]; }; }; then
  echo "usage: $0 CMAKE BUILD_DIR SOURCE_DIR [window]" >&2
  exit 2
fi
cmake=$1
build=$2
source=$3
mode=${4:-headless}
# shellcheck source=tests/packaging/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh" install

step "cmake --install into $work/prefix" "$cmake" --install "$build" --prefix "$work/prefix"
# A copy somewhere else, the original gone: nothing may point back at the build or the install.
cp -a "$work/prefix" "$work/moved"
rm -rf "$work/prefix"
root=$work/moved

# Width and height of a PNG, from its header (bytes 16-23), or nothing when it is not a PNG.
png_size() {
  local header
  read -r -a header < <(od -An -tu1 -N24 "$1" | tr -s ' \n' '  ')
  [[ "${header[1]:-}${header[2]:-}${header[3]:-}" == "807871" && ${#header[@]} == 24 ]] || return
  echo "$(((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19]))x$(((header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23]))"
}

if [[ "$mode" == window ]]; then
  # Whatever binaries the window takes, the install must hold them all.
  "$root/bin/nightcamp" --screenshot "$work/shot.png" --frames 30 --data-dir "$work/data" \
    >"$work/out" 2>&1
  status=$?
  ((status == 0)) || fail "the moved install did not draw in a window (exit $status): $(tail -n 5 "$work/out")"
  [[ -f "$work/shot.png" && -n $(png_size "$work/shot.png") ]] ||
    fail "the moved install's window wrote no picture"
  finish
  echo "the moved install opened its window and drew a $(png_size "$work/shot.png") frame"
  exit 0
fi

for file in bin/nightcamp share/nightcamp/config/game.json share/applications/nightcamp.desktop \
  share/icons/hicolor/scalable/apps/nightcamp.svg share/man/man6/nightcamp.6.gz; do
  [[ -f "$root/$file" ]] || fail "$file is not installed"
done
[[ -x "$root/bin/nightcamp" ]] || fail "bin/nightcamp is not executable"
# No path of the checkout to look in is built in. (Sanitizer builds do keep source file names for
# their reports; those name files below it, never the folder or its config alone.)
for program in "$root"/bin/*; do
  for path in "$source" "$source/" "$source/config" "$source/config/game.json"; do
    strings -n 4 "$program" | grep -qxF "$path" && fail "${program#"$root"/} holds the path $path"
  done
done

# Each PNG icon is square at the size of its folder.
for size in 64 128 256; do
  png=$root/share/icons/hicolor/${size}x${size}/apps/nightcamp.png
  if [[ ! -f "$png" ]]; then
    fail "no ${size}x${size} icon"
    continue
  fi
  found=$(png_size "$png")
  [[ "$found" == "${size}x${size}" ]] || fail "$png is '${found:-not a PNG}', not ${size}x${size}"
done

if ! validation=$(desktop-file-validate "$root/share/applications/nightcamp.desktop" 2>&1); then
  fail "the launcher entry is not valid: $validation"
fi
grep -qx 'Exec=nightcamp' "$root/share/applications/nightcamp.desktop" ||
  fail "the launcher entry does not start nightcamp"
grep -qx 'Icon=nightcamp' "$root/share/applications/nightcamp.desktop" ||
  fail "the launcher entry does not show the nightcamp icon"

page=$(gzip -dc "$root/share/man/man6/nightcamp.6.gz") || fail "the man page is not gzip"
[[ "$page" == .TH\ NIGHTCAMP\ 6* ]] || fail "the man page does not start with its title"
grep -qF '\-\-autoplay' <<<"$page" || fail "the man page does not list the game's flags"

usage=$("$root/bin/nightcamp" --help)
grep -q '^Usage: nightcamp ' <<<"$usage" || fail "--help does not name the command nightcamp"

run() {
  env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/nightcamp" "$@" >"$work/out" 2>"$work/err"
  status=$?
}
plays_a_level "$root/bin/nightcamp" "the moved install"

# The moved copy's config is the one read: spoil it and the game names that very file; remove it
# and the game says where it looked.
config=$root/share/nightcamp/config/game.json
if [[ -f "$config" ]]; then
  echo '{"NoSuchClass.speed": 1}' >"$config"
  run --headless --autoplay --levels 1 --data-dir "$work/data"
  ((status == 2)) || fail "a bad installed config gave exit $status, not 2"
  grep -qF "$config" "$work/err" || fail "a bad installed config is not named: $(cat "$work/err")"

  rm "$config"
  run --headless --autoplay --levels 1 --data-dir "$work/data"
  ((status == 2)) || fail "a missing config gave exit $status, not 2"
  grep -qF "looked for $config" "$work/err" ||
    fail "a missing config does not say where the game looked: $(cat "$work/err")"
fi

finish
echo "installed, moved and played from $root"
