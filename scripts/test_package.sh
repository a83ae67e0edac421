#!/usr/bin/env bash
# test_package.sh -- installs the game the ways a player would and starts it: `cmake --install`
# into a temporary prefix, then the Debian package through apt. Each time the game is started
# from another folder through a link (the launcher on PATH), must draw its intro and must quit
# with code 0 on Alt+F4. The package is removed again, with any package apt pulled in for it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVRIN_BUILD_DIR:-$root/build}"
self="$root/scripts/test_package.sh"

# Internal step, run under with_xvfb.sh: start the command in a folder, look at its window
# (window_check holds Alt+F4 once the intro shows) and expect exit code 0.
if [ "${1:-}" = "--start-and-quit" ]; then
  cwd="$2"; shift 2
  (cd "$cwd" && exec timeout 60 "$@") &
  game=$!
  if ! "$build/window_check"; then
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    exit 1
  fi
  code=0
  wait "$game" || code=$?
  if [ "$code" -ne 0 ]; then
    echo "test_package: '$*' ended with code $code after Alt+F4, not 0" >&2
    exit 1
  fi
  exit 0
fi

step() { echo "== $*"; }
fail() { echo "test_package: $*" >&2; exit 1; }

# A desktop session's PATH: Debian's /etc/profile ends a user's PATH with /usr/games (root's has not).
user_path="$PATH:/usr/games"
# Every package dpkg holds as installed, also those waiting for a trigger that another install
# running at the same time left pending (they would look new afterwards, and be removed).
installed_names() {
  dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 ~ /^[ih][^nc]/ { print $2 }' | sort
}
apt_get() { bash "$root/scripts/apt_get.sh" "$@"; }  # waits for the package manager's lock

bash "$root/scripts/build.sh"
cmake --build "$build" --target window_check >/dev/null

work="$(mktemp -d)"
chmod 755 "$work"  # apt's download user reads the package from here
packages_before="$work/packages_before"
package_installed=0
# What deps.sh installs stays, whatever the lists say: the next script needs it.
bash "$root/scripts/deps.sh" --list | sort -u >"$work/project_packages"
remove_package() {
  apt_get remove -y -qq tavrin >/dev/null
  local pulled
  pulled="$(installed_names | comm -13 "$packages_before" - | sed 's/:.*//' | sort -u | comm -23 - "$work/project_packages")"
  if [ -n "$pulled" ]; then
    # shellcheck disable=SC2086  # one package name a word
    apt_get remove -y -qq $pulled >/dev/null
  fi
  package_installed=0
}
cleanup() {
  if [ "$package_installed" -eq 1 ]; then remove_package || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
mkdir -p "$HOME"

step "desktop entry and AppStream metadata"
desktop-file-validate "$root/packaging/tavrin.desktop"
appstreamcli validate --no-net --pedantic "$root/packaging/org.example.tavrin.metainfo.xml" >/dev/null

# Level maps and their legend, solution scripts and icon sources are build inputs, not game data.
not_game_files() { grep -E '\.map$|/legend\.txt$|/solutions(/|$)|/data/icons(/|$)|\.txt$' || true; }

step "cmake --install into a temporary prefix"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
extras="$(cd "$prefix" && find . | not_game_files)"
[ -z "$extras" ] || fail "installed files the game does not read: $extras"
[ -L "$prefix/games/tavrin" ] || fail "$prefix/games/tavrin is not a link to the game"
step "start $prefix/games/tavrin from $work"
bash "$root/scripts/with_xvfb.sh" "$self" --start-and-quit "$work" "$prefix/games/tavrin"

step "Debian package"
cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
debs=("$work"/deb/tavrin_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single tavrin_*.deb"
deb="${debs[0]}"
echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"
extras="$(dpkg-deb -c "$deb" | awk '{print $6}' | not_game_files)"
[ -z "$extras" ] || fail "the package holds files the game does not read: $extras"

step "apt-get install $(basename "$deb")"
installed_names >"$packages_before"
grep -qx 'tavrin\(:.*\)\?' "$packages_before" && fail "tavrin is installed already; this test needs a machine without it"
package_installed=1
apt_get install -y -qq "$deb" >/dev/null

# Started as the desktop menu starts it: the entry's Exec line, looked up on the user's PATH.
exec_line="$(sed -n 's/^Exec=//p' /usr/share/applications/tavrin.desktop)"
read -r -a command <<<"$exec_line"
found="$(PATH="$user_path" command -v "${command[0]}" || true)"
[ "$found" = /usr/games/tavrin ] || fail "the menu's command '${command[0]}' is '$found' on PATH, not /usr/games/tavrin"
step "start '$exec_line' from PATH in $work"
PATH="$user_path" bash "$root/scripts/with_xvfb.sh" "$self" --start-and-quit "$work" "${command[@]}"

step "apt-get remove tavrin"
remove_package
[ -z "$(installed_names | comm -3 "$packages_before" -)" ] || fail "installed packages differ from before the test"
for path in /usr/games/tavrin /usr/lib/games/tavrin /usr/share/games/tavrin /usr/share/applications/tavrin.desktop; do
  [ ! -e "$path" ] && [ ! -L "$path" ] || fail "$path is left behind"
done
echo "package test passed"
