#!/usr/bin/env bash
# Builds the Debian package and reads it: the control file (name, the project's version,
# runtime dependencies and no -dev ones) and the file list; then plays a level from its
# unpacked files. Installing it on the machine is left to a person.
# Usage: deb_test.sh CPACK BUILD_DIR VERSION
set -uo pipefail
if (($# != 3)); then
  echo "usage: $0 CPACK BUILD_DIR VERSION" >&2
  exit 2
fi
cpack=$1
build=$(cd "$2" && pwd) || exit 2
version=$3
# shellcheck source=tests/packaging/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh" deb

step "cpack -G DEB" env -C "$build" "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work"
deb=$(find "$work" -maxdepth 1 -name '*.deb')
if [[ $(wc -l <<<"$deb") != 1 || -z "$deb" ]]; then
  echo "FAIL: cpack made no single .deb in $work: $deb" >&2
  exit 1
fi

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == nightcamp ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', not $version"
[[ $(field Section) == games ]] || fail "Section is '$(field Section)'"
depends=$(field Depends)
# Each runtime package the game needs, by name, without the -dev ones the build needs.
for package in libsdl2-2.0-0 libgl1 fonts-dejavu-core libc6; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
grep -qE -- '-dev( |,|$)' <<<"$depends" && fail "Depends names a -dev package: $depends"

dpkg-deb -c "$deb" >"$work/contents" || fail "dpkg-deb -c cannot list the package"
# The game, and the window binary it starts when a window is wanted.
for program in nightcamp nightcamp-window; do
  grep -Eq "^-rwxr-xr-x .* \./usr/bin/$program\$" "$work/contents" ||
    fail "no executable ./usr/bin/$program in the package"
done
for file in usr/share/nightcamp/config/game.json usr/share/applications/nightcamp.desktop \
  usr/share/icons/hicolor/scalable/apps/nightcamp.svg \
  usr/share/icons/hicolor/64x64/apps/nightcamp.png \
  usr/share/icons/hicolor/128x128/apps/nightcamp.png \
  usr/share/icons/hicolor/256x256/apps/nightcamp.png usr/share/man/man6/nightcamp.6.gz; do
  grep -Eq " \./$file\$" "$work/contents" || fail "the package lacks /$file"
done
outside=$(awk '{print $NF}' "$work/contents" | grep -Ev '^\./(usr(/.*)?)?/?$')
[[ -z "$outside" ]] || fail "the package puts files outside /usr: $outside"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x cannot unpack the package"
for program in nightcamp nightcamp-window; do
  if readelf -S "$work/root/usr/bin/$program" | grep -qE '\.(symtab|debug_info)'; then
    fail "/usr/bin/$program is shipped with its symbol table"
  fi
done
plays_a_level "$work/root/usr/bin/nightcamp" "the packaged game"

finish
echo "$(basename "$deb"): Depends: $depends"
