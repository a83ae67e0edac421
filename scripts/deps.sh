#!/usr/bin/env bash
# deps.sh -- installs the Debian packages the game, its tools and its tests need (idempotent)
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config
  libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libsdl-ttf2.0-dev
  libtinyxml-dev libgl-dev libgl1-mesa-dri libpng-dev libgif-dev libx11-dev
  xvfb xauth xdotool x11-utils
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core
  dpkg-dev desktop-file-utils appstream
)
# `deps.sh fuzz`: also clang 14 with libFuzzer and the sanitizer runtimes, and llvm's symbolizer
# for readable reports (scripts/fuzz.sh).
if [ "${1:-}" = fuzz ]; then
  PACKAGES+=(clang libclang-rt-14-dev llvm)
fi
[ "${1:-}" != memcheck ] || PACKAGES+=(valgrind)  # `deps.sh memcheck`: scripts/memcheck.sh
# `deps.sh web`: the browser build (scripts/web.sh): Emscripten, node for its tools and our
# server, dpkg-dev to unpack TinyXML's source package, ccache for quick rebuilds; `deps.sh
# web-test` adds the browser and npm for the browser tests (scripts/test_web.sh).
case "${1:-}" in
  web) PACKAGES+=(emscripten nodejs dpkg-dev ccache) ;;
  web-test) PACKAGES+=(emscripten nodejs dpkg-dev ccache chromium)
    # A node of another origin brings its own npm, which Debian's npm package would conflict with.
    command -v npm >/dev/null 2>&1 || PACKAGES+=(npm) ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "Need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
