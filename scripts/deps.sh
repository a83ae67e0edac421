#!/usr/bin/env bash
# deps.sh -- installs the Debian packages the game, its tools and its tests need (idempotent)
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config
  libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libsdl-ttf2.0-dev
  libtinyxml-dev libgl-dev libgl1-mesa-dri libpng-dev libgif-dev libx11-dev zlib1g-dev
  xvfb xauth xdotool x11-utils
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core
  dpkg-dev desktop-file-utils appstream
  libxml2-utils
)
# `deps.sh fuzz`: also clang 14 with libFuzzer and the sanitizer runtimes, and llvm's symbolizer
# for readable reports (scripts/fuzz.sh).
if [ "${1:-}" = fuzz ]; then
  PACKAGES+=(clang libclang-rt-14-dev llvm)
fi
[ "${1:-}" != memcheck ] || PACKAGES+=(valgrind)  # `deps.sh memcheck`: scripts/memcheck.sh
# `deps.sh tiled`: the Tiled editor, whose tmxrasterizer CI uses to check the maps levelgen exports.
[ "${1:-}" != tiled ] || PACKAGES+=(tiled)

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
