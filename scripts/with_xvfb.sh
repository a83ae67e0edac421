#!/usr/bin/env bash
# with_xvfb.sh -- runs a command on a private Xvfb server of its own, then stops the server.
# The server picks a free display itself (-displayfd), so several runs on one machine never race
# for the same display number the way `xvfb-run -a` can.
# -noreset: by default the server resets whenever its last client leaves, and a client that
# connects during the reset is refused ("Couldn't open X11 display"). SDL meets that on every
# start: it opens a connection to see whether X is there, closes it, and opens the real one at
# once, so a lone game or replay on a resetting server fails about one start in twenty under load.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: with_xvfb.sh command [args...]" >&2; exit 2; }

fifo_dir="$(mktemp -d)"
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo_dir/display" >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -rf "$fifo_dir"; }
trap cleanup EXIT

display=""
if ! read -r -t 30 display <"$fifo_dir/display" || [ -z "$display" ]; then
  echo "with_xvfb.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$display"
unset XAUTHORITY

# The display number comes once the server listens; the command starts only when a client has
# really been served, so the first test never meets a server that is still setting up.
served=""
for _ in $(seq 300); do
  if xdpyinfo >/dev/null 2>&1; then served=1; break; fi
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$served" ] || { echo "with_xvfb.sh: Xvfb on $DISPLAY takes no connections" >&2; exit 1; }
"$@"
