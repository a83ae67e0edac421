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
FUZZ_PACKAGES=(clang libclang-rt-14-dev llvm)
MEMCHECK_PACKAGES=(valgrind)  # `deps.sh memcheck`: scripts/memcheck.sh
# `deps.sh tiled`: the Tiled editor, whose tmxrasterizer CI uses to check the maps levelgen exports.
TILED_PACKAGES=(tiled)

case "${1:-}" in
  fuzz) PACKAGES+=("${FUZZ_PACKAGES[@]}") ;;
  memcheck) PACKAGES+=("${MEMCHECK_PACKAGES[@]}") ;;
  tiled) PACKAGES+=("${TILED_PACKAGES[@]}") ;;
  # `deps.sh --list`: every package any set installs, one a line (test_package.sh keeps them).
  --list)
    printf '%s\n' "${PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" "${MEMCHECK_PACKAGES[@]}" "${TILED_PACKAGES[@]}"
    exit 0
    ;;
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
# Waits for the package manager's lock while another install runs.
apt_get="$(dirname "${BASH_SOURCE[0]}")/apt_get.sh"
bash "$apt_get" update -qq
bash "$apt_get" install -y -qq --no-install-recommends "${missing[@]}"
