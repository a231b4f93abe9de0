#!/usr/bin/env bash
# Where the streaming terminal's time goes: the terminal's window (bench/ReceivePath.cpp) reads
# the 11 520 B/s stream of bench/receive_path.sh under a private Xvfb while perf samples every
# thread of it (cpu-clock, call stacks unwound from DWARF); bench/profile_split.py then sorts
# the samples into the parts of a frame. perf is installed from Debian when missing.
#   bench/receive_profile.sh [seconds] [build folder] [short]   (after a build of receive_path)
# The build folder may hold an older commit's build, to split its profile the same way;
# "short" streams a module's 22-byte answers instead of 63-byte lines (bench/StreamFeed.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=$(realpath "${2:-build}")
shape=${3:-}
for b in "$build/bench/receive_path" build/bench/stream_feed; do
  if [ ! -x "$b" ]; then
    echo "build $b first (cmake --build build --target receive_path)" >&2
    exit 2
  fi
done
command -v perf >/dev/null || scripts/deps linux-perf

work=$(mktemp -d)
pids=()
cleanup() {  # the terminal first, the X server last
  for ((i = ${#pids[@]} - 1; i >= 0; --i)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work
build/bench/stream_feed "$work/varmo-terminal/ports" 11520 $shape >"$work/feed" &
pids+=($!)
sleep 0.5
XDG_CONFIG_HOME=$work "$build/bench/receive_path" >"$work/out" &
terminal=$!
pids+=("$terminal")
sleep 12  # as bench/receive_path.sh measures it: the cursor has stopped blinking
perf record -q -F 10000 -e cpu-clock --call-graph dwarf,65528 -p "$terminal" \
  -o "$work/perf.data" -- sleep "$seconds" >/dev/null 2>&1
perf script -i "$work/perf.data" -F comm,tid,ip,sym,dso 2>/dev/null |
  python3 bench/profile_split.py
