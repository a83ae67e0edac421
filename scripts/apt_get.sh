#!/usr/bin/env bash
# apt_get.sh -- apt-get as root (or through sudo) that waits while another install runs instead of
# failing: dpkg's own lock through DPkg::Lock::Timeout, and the package lists' and the download
# cache's locks, which apt does not wait for, by trying again until the same time is up.
set -euo pipefail
LOCK_TIMEOUT=600
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "apt_get.sh: need root or sudo for apt-get $*" >&2
  exit 1
fi

errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
deadline=$((SECONDS + LOCK_TIMEOUT))
told=0
while :; do
  status=0
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout="$LOCK_TIMEOUT" "$@" 2>"$errors" || status=$?
  if [ "$status" -eq 0 ] || ! grep -q "Could not get lock\|Unable to lock\|Unable to acquire" "$errors" ||
     [ "$SECONDS" -ge "$deadline" ]; then
    cat "$errors" >&2
    exit "$status"
  fi
  if [ "$told" -eq 0 ]; then
    echo "apt_get.sh: another package manager holds its lock; waiting (at most ${LOCK_TIMEOUT} s)" >&2
    told=1
  fi
  sleep 5
done
