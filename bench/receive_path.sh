#!/usr/bin/env bash
# The whole receive path against its baselines, in one run. The same pseudo-terminal stream
# of 11 520 bytes a second (a full 115200 bit/s line) is read for the given time by
#   the terminal's window (bench/ReceivePath.cpp), the port on, the cursor in the command line
#   (measured from 12 s on: as an operator leaves it, the cursor has stopped blinking);
#   the program itself, varmo-terminal as the desktop's menu starts it, with ON clicked once
#   (xdotool) and nothing else done; it differs from the window above only in the dialogs it
#   also makes and in where its focus rests (the port list, which has no blinking cursor);
#   picocom, a console serial terminal, in a detached tmux (both installed when missing);
#   cat into /dev/null, the floor for any reader;
# and then, idle, the window and the program with the port open, next to a bare Qt program
# whose only work is a 50 ms timer (bench/BareTimer.cpp) and the same program with a list in
# its window and the idle tick's two system calls in its slot: what any Qt window with a list
# that polls a device costs, the window's idle figure is given against that too. There are
# two streams: 63-byte lines of measurements, written as they fall due ("-stream"), and a
# module's 22-byte answers in 64-byte writes ("-short"), rows full of LF marks; every line
# ends in CR LF. CPU is each program's own process, all threads, in % of one core over the
# same span; the X server's share is shown when the script started it. The terminal's
# figures are given as ratios to the baselines of the same round. After the stream the
# terminal must show the last line sent as its newest row (the program: Ctrl+C on it, read
# back from the clipboard), and the window's screen must hold the list as it stands:
# otherwise the run fails.
#   bench/receive_path.sh [seconds] [rounds]        (after a build in build/)
# TERMINAL_ENV="NAME=VALUE ..." sets variables for the terminal's runs only, TERMINAL_ARGS
# adds arguments to the window's (packets: the bytes are read and dropped, no row shown),
# CASES names the cases to run (all when unset). TERMINAL_ENV=NO_BLINK=1 keeps the cursor
# from ever blinking; TERMINAL_SETTLE=2 measures the terminal while it still blinks.
# TERMINAL_BUILD names another build folder whose terminal and program run instead (an
# older commit's, to compare).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
rounds=${2:-1}
settle=2
# The text cursor blinks for 10 s after the last input (CursorBlinkTimeout), then stays.
terminal_settle=${TERMINAL_SETTLE:-12}
bin=$PWD/build/bench
terminal=$(realpath "${TERMINAL_BUILD:-build}")/bench/receive_path
program=$(realpath "${TERMINAL_BUILD:-build}")/app/varmo-terminal
for b in "$terminal" "$program" "$bin/stream_feed" "$bin/bare_qt_timer"; do
  if [ ! -x "$b" ]; then
    echo "build $b first (cmake --build build --target receive_path)" >&2
    exit 2
  fi
done

# picocom, tmux, xdotool and xclip, when missing, from Debian.
for tool in picocom tmux xdotool xclip; do
  command -v "$tool" >/dev/null || scripts/deps picocom tmux xdotool xclip
done

work=$(mktemp -d)
xvfb=
cleanup() {
  tmux -L "varmo-bench-$$" kill-server 2>/dev/null || true
  # The cases run in a pipeline's subshell: the processes they started are listed here.
  [ -f "$work/pids" ] && xargs -r kill <"$work/pids" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
if [ -z "${DISPLAY:-}" ]; then
  display=:$((90 + RANDOM % 9))
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=$display
  sleep 1
fi
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work

# CPU time of a process in nanoseconds, all its threads. Printed with %.0f: Debian's awk
# (mawk) prints %d no higher than 2^31 - 1, which the X server's total passes after 2.1 s.
cpu_ns() {
  [ -n "$1" ] || { echo 0; return; }
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'
}
now_ns() { date +%s%N; }
percent() { awk -v t="$1" -v w="$2" 'BEGIN { printf "%.3f", 100 * t / w }'; }
wait_for() {  # a line starting with $2 in file $1, for up to 10 s
  for _ in $(seq 200); do grep -q "^$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
  echo "timed out waiting for '$2' in $1" >&2
  return 1
}

# The program's window once it has one, and a click at a point of it (window coordinates,
# as the main window lays its controls out).
window_of() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1 | grep . && return 0
    sleep 0.05
  done
  echo "the program $1 shows no window" >&2
  return 1
}
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# run_case NAME READER RATE [short | the floor's arguments]: prints "NAME CPU% XCPU% MULTIPLEXER%" and, for the
# terminal, checks what it showed. It runs in a pipeline's subshell: a failed check leaves
# a file.
run_case() {
  [ -z "${CASES:-}" ] || [[ " $CASES " == *" $1 "* ]] || return 0
  local name=$1 reader=$2 rate=$3 shape=${4:-} feed= pid= extra= home window=
  home=$(mktemp -d "$work/$1.XXXX")  # fresh each round: no line of the last one is read
  local links=$home/varmo-terminal/ports
  if [ "$reader" != bare ]; then
    "$bin/stream_feed" "$links" "$rate" $shape >"$home/feed" &
    feed=$!
    echo "$feed" >>"$work/pids"
    wait_for "$home/feed" device
  fi
  case $reader in
    terminal)
      env XDG_CONFIG_HOME="$home" ${TERMINAL_ENV:-} "$terminal" ${TERMINAL_ARGS:-} \
        >"$home/out" &
      pid=$!
      wait_for "$home/out" ready
      ;;
    program)
      env XDG_CONFIG_HOME="$home" ${TERMINAL_ENV:-} "$program" >"$home/out" 2>&1 &
      pid=$!
      window=$(window_of "$pid")
      click_at "$window" 624 23  # ON
      local device
      device=$(sed -n 's/^device //p' "$home/feed")
      for _ in $(seq 100); do
        find -L /proc/"$pid"/fd -samefile "$device" 2>/dev/null | grep -q . && break
        sleep 0.05
      done
      if ! find -L /proc/"$pid"/fd -samefile "$device" 2>/dev/null | grep -q .; then
        echo "  FAILED: $name did not open COM1 after ON" >&2
        touch "$work/failed"
      fi
      ;;
    bare)
      "$bin/bare_qt_timer" $shape &
      pid=$!
      ;;
    picocom)
      pid=$(tmux -L "varmo-bench-$$" new-session -d -x 120 -y 40 -P -F '#{pane_pid}' \
        "exec picocom -q -b 115200 $links/COM1")
      extra=$(tmux -L "varmo-bench-$$" display -p '#{pid}')
      ;;
    cat)
      cat "$links/COM1" >/dev/null &
      pid=$!
      ;;
  esac
  echo "$pid" >>"$work/pids"
  if [ "$reader" = terminal ] || [ "$reader" = program ]; then
    sleep "$terminal_settle"
  else
    sleep "$settle"
  fi
  local t0 x0 e0 w0 t1 x1 e1 w1
  [ "$reader" = terminal ] && kill -USR1 "$pid"
  w0=$(now_ns) t0=$(cpu_ns "$pid") x0=$(cpu_ns "$xvfb") e0=$(cpu_ns "$extra")
  sleep "$seconds"
  w1=$(now_ns) t1=$(cpu_ns "$pid") x1=$(cpu_ns "$xvfb") e1=$(cpu_ns "$extra")
  local wall=$((w1 - w0))
  if [ -n "$xvfb" ] && [ ! -d /proc/"$xvfb" ]; then
    echo "  $name: the X server this script started ($xvfb) is gone; its share reads 0" >&2
  fi
  echo "$name $(percent $((t1 - t0)) $wall) $(percent $((x1 - x0)) $wall)" \
    "$(percent $((e1 - e0)) $wall)"
  if [ -n "$feed" ]; then
    kill -USR1 "$feed"
    [ "$rate" -gt 0 ] && wait_for "$home/feed" last
  fi
  if [ "$reader" = terminal ]; then
    [ "$rate" -gt 0 ] && sleep 1  # a few poll ticks for the last line
    kill -USR1 "$pid"
    wait "$pid"
    local shown sent
    # With packets no row is shown: only the screen is checked.
    if [ "$rate" -gt 0 ] && [[ " ${TERMINAL_ARGS:-} " != *" packets "* ]]; then
      shown=$(sed -n 's/^last //p' "$home/out")
      sent=$(sed -n 's/^last //p' "$home/feed")
      echo "  $name: newest row '$shown'" >&2
      if [ -z "$sent" ] || [ "$shown" != "$sent" ]; then
        echo "  FAILED: the newest row is '$shown', the last line sent '$sent'" >&2
        touch "$work/failed"
      fi
    fi
    if ! grep -q '^screen matches' "$home/out"; then
      echo "  FAILED: the screen does not show the list as it stands" >&2
      touch "$work/failed"
    fi
    grep '^memory' "$home/out" | sed "s/^/  $name: /" >&2
  elif [ "$reader" = program ]; then
    [ "$rate" -gt 0 ] && sleep 1
    # The reply list's newest row (below the list's heading) onto the clipboard.
    click_at "$window" 100 400
    xdotool key --window "$window" Home Down ctrl+c
    local shown sent
    shown=$(timeout 5 xclip -selection clipboard -o 2>/dev/null | tr -d '\r\n' || true)
    sent=$(sed -n 's/^last //p' "$home/feed")
    if [ "$rate" -gt 0 ]; then
      echo "  $name: newest row '$shown'" >&2
      if [ -z "$sent" ] || [ "$shown" != "$sent" ]; then
        echo "  FAILED: the newest row is '$shown', the last line sent '$sent'" >&2
        touch "$work/failed"
      fi
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  else
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  tmux -L "varmo-bench-$$" kill-server 2>/dev/null || true
  if [ -n "$feed" ]; then
    kill -TERM "$feed" 2>/dev/null || true
    wait "$feed" 2>/dev/null || true
  fi
  : >"$work/pids"
}

echo "${seconds} s a case, ${rounds} round(s);" \
  "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
results=$work/results
for round in $(seq "$rounds"); do
  {
    run_case terminal-stream terminal 11520
    run_case program-stream program 11520
    run_case picocom-stream picocom 11520
    run_case cat-stream cat 11520
    run_case terminal-short terminal 11520 short
    run_case program-short program 11520 short
    run_case picocom-short picocom 11520 short
    run_case terminal-idle terminal 0
    run_case program-idle program 0
    run_case qt-timer-idle bare 0
    run_case qt-list-tick-idle bare 0 "list tick"
  } | sed "s/^/$round /" | tee -a "$results" | awk '{
    printf "round %s  %-17s CPU %6.3f %%   X server %6.3f %%", $1, $2, $3, $4
    if ($2 ~ /^picocom/) printf "   tmux %6.3f %%", $5
    printf "\n" }'
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"

# Ratios within each round, then their median over the rounds; "-" where a case did not run.
awk '
  { cpu[$1, $2] = $3; if ($1 > n) n = $1 }
  END {
    for (r = 1; r <= n; ++r) {
      picocom[r] = ratio(cpu[r, "terminal-stream"], cpu[r, "picocom-stream"])
      program[r] = ratio(cpu[r, "program-stream"], cpu[r, "picocom-stream"])
      cat[r] = ratio(cpu[r, "terminal-stream"], cpu[r, "cat-stream"])
      short[r] = ratio(cpu[r, "terminal-short"], cpu[r, "picocom-short"])
      programShort[r] = ratio(cpu[r, "program-short"], cpu[r, "picocom-short"])
      idle[r] = ratio(cpu[r, "terminal-idle"], cpu[r, "qt-timer-idle"])
      listTick[r] = ratio(cpu[r, "qt-list-tick-idle"], cpu[r, "qt-timer-idle"])
      idleList[r] = ratio(cpu[r, "terminal-idle"], cpu[r, "qt-list-tick-idle"])
      programIdle[r] = ratio(cpu[r, "program-idle"], cpu[r, "qt-timer-idle"])
      printf "round %d  x picocom: window %s, program %s (63-byte lines);", r,
        shown(picocom[r]), shown(program[r])
      printf " window %s, program %s (22-byte lines);  %s x cat;  idle: window %s, program %s",
        shown(short[r]), shown(programShort[r]), shown(cat[r]), shown(idle[r]),
        shown(programIdle[r])
      printf " x the Qt timer"
      printf " (with a list and the tick: %s x; the terminal %s x that)\n", shown(listTick[r]),
        shown(idleList[r])
    }
    printf "median   x picocom (goal <= 1.2): window %s, program %s (63-byte lines);",
      median(picocom, n), median(program, n)
    printf " window %s, program %s (22-byte lines)\n", median(short, n), median(programShort, n)
    printf "median   %s x cat;  idle: window %s, program %s x the Qt timer (goal <= 1.0);",
      median(cat, n), median(idle, n), median(programIdle, n)
    printf " the Qt timer with a list and the tick %s x; the terminal %s x that\n",
      median(listTick, n), median(idleList, n)
  }
  function ratio(a, b) { return a > 0 && b > 0 ? a / b : -1 }
  function shown(x) { return x < 0 ? "-" : sprintf("%.2f", x) }
  function median(a, n,   i, j, t, b) {
    for (i = 1; i <= n; ++i) b[i] = a[i]
    for (i = 1; i <= n; ++i)
      for (j = i + 1; j <= n; ++j)
        if (b[j] < b[i]) { t = b[i]; b[i] = b[j]; b[j] = t }
    return shown(n % 2 ? b[(n + 1) / 2] : (b[n / 2] + b[n / 2 + 1]) / 2)
  }' "$results"
if [ -e "$work/failed" ]; then
  echo "FAILED: the terminal did not show every row" >&2
  exit 1
fi
