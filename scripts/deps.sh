# shellcheck shell=bash
# The Debian packages the build, the tests and the benchmarks need, in one place.
# Sourced by run.sh, test.sh and bench/run.sh; installs only what is missing.

NIGHTCAMP_PACKAGES=(
  cmake ninja-build g++ pkg-config
  nlohmann-json3-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # ./test.sh checks the layout of every source first.
  clang-format
  # The Debian package: dpkg-shlibdeps finds its runtime dependencies; the launcher entry is
  # checked with desktop-file-validate.
  dpkg-dev desktop-file-utils
  # The window: SDL2, OpenGL (Mesa), Dear ImGui with its backends' sources, PNG writing, and a
  # virtual display with the software renderer for the screenshot tests.
  libsdl2-dev libgl-dev libimgui-dev libglm-dev libstb-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri xdotool
)

install_missing_packages() {
  if ! command -v dpkg >/dev/null 2>&1; then
    echo "note: not a Debian system; make sure these are installed: ${NIGHTCAMP_PACKAGES[*]}" >&2
    return 0
  fi
  local missing=() package
  for package in "${NIGHTCAMP_PACKAGES[@]}"; do
    if ! dpkg -s "$package" 2>/dev/null | grep -q '^Status: install ok installed'; then
      missing+=("$package")
    fi
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  local asRoot=()
  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "error: missing packages: ${missing[*]}; install them as root (sudo is not available)" >&2
      return 1
    fi
    asRoot=(sudo)
  fi
  echo "Installing missing packages: ${missing[*]}"
  "${asRoot[@]}" apt-get update
  "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
}
