#!/usr/bin/env bash
# Heap bytes per row of a line list without an accessibility bridge and with the AT-SPI
# bridge of a running accessibility bus (as with a screen reader attached), under a private
# Xvfb.   bench/accessible_rows.sh [rows]   (after a build in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
rows=${1:-200000}
bin=$PWD/build/bench/accessible_rows
work=$(mktemp -d)
display=:$((150 + RANDOM % 40))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display XDG_RUNTIME_DIR=$work
sleep 1
QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0 "$bin" "$rows"
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  sleep 1
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" "$2"
  kill $launcher 2>/dev/null
' _ "$bin" "$rows"
