#!/usr/bin/env bash
# Runs a command on a fresh X server (Xvfb) with a window manager, as a desktop user has it.
#   run_under_x.sh COMMAND [ARG]...
set -euo pipefail
if [[ -z ${OBSCUT_UNDER_X:-} ]]; then
  export OBSCUT_UNDER_X=1
  # -br: a black root window, so a window that never paints shows black, as on the desktops
  # where the fault was seen.
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -br" "$0" "$@"
fi
openbox >/dev/null 2>&1 &
window_manager=$!
trap 'kill "$window_manager" 2>/dev/null || true' EXIT
# The window manager announces itself on the root window once it manages windows.
for _ in $(seq 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    break
  fi
  sleep 0.1
done
QT_QPA_PLATFORM=xcb "$@"
