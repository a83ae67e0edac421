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
# `deps.sh bench`: what scripts/bench.sh watches the game with: perf (Debian's linux-perf) for the
# frame counts of bench/cpu_per_frame.sh, strace, GNU time and jq.
BENCH_PACKAGES=(linux-perf strace time jq)
# `deps.sh tiled`: the Tiled editor, whose tmxrasterizer CI uses to check the maps levelgen exports.
TILED_PACKAGES=(tiled)
# `deps.sh web`: the browser build (scripts/web.sh): Emscripten, node for its tools and our
# server, dpkg-dev to unpack TinyXML's source package, ccache for quick rebuilds; `deps.sh
# web-test` adds the browser and npm for the browser tests (scripts/test_web.sh).
WEB_PACKAGES=(emscripten nodejs dpkg-dev ccache)
WEB_TEST_PACKAGES=("${WEB_PACKAGES[@]}" chromium)
# A node of another origin brings its own npm, which Debian's npm package would conflict with.
command -v npm >/dev/null 2>&1 || WEB_TEST_PACKAGES+=(npm)

case "${1:-}" in
  fuzz) PACKAGES+=("${FUZZ_PACKAGES[@]}") ;;
  memcheck) PACKAGES+=("${MEMCHECK_PACKAGES[@]}") ;;
  bench) PACKAGES+=("${BENCH_PACKAGES[@]}") ;;
  tiled) PACKAGES+=("${TILED_PACKAGES[@]}") ;;
  web) PACKAGES+=("${WEB_PACKAGES[@]}") ;;
  web-test) PACKAGES+=("${WEB_TEST_PACKAGES[@]}") ;;
  # `deps.sh --list`: every package any set installs, one a line (test_package.sh keeps them).
  --list)
    printf '%s\n' "${PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" "${MEMCHECK_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" \
      "${TILED_PACKAGES[@]}" \
      "${WEB_TEST_PACKAGES[@]}"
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
