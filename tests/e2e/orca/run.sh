#!/usr/bin/env bash
# The real program under Xvfb with a real screen reader: Orca on an accessibility bus,
# speaking through speech-dispatcher and espeak-ng to a null sound device. session.py plays
# the operator at the keyboard and reads what Orca asked to be spoken from
# speech-dispatcher's log. Exits 77 (skipped) with the reason when a part is missing.
# Usage: run.sh TERMINAL SIM
set -euo pipefail
terminal=$1
sim=$2
here=$(cd "$(dirname "$0")" && pwd)

skip() {
  echo "SKIP: $*"
  exit 77
}
for tool in orca speech-dispatcher xdotool Xvfb dbus-run-session; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/deps installs it)"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
module=$(ls /usr/lib/*/speech-dispatcher-modules/sd_espeak-ng \
  /usr/lib/speech-dispatcher-modules/sd_espeak-ng 2>/dev/null | head -n 1 || true)
[ -n "$module" ] || skip "speech-dispatcher-espeak-ng is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

source "$here/../x-session.sh"
start_xvfb 150 180
# Orca's own words ("frame", "notification") in English, whatever the machine's language.
export LC_ALL=C.UTF-8 LANGUAGE=en
# Everything the screen reader and the speech server keep goes into the work folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_DATA_HOME" \
  "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$work/speech"
chmod 700 "$XDG_RUNTIME_DIR"
# Sound goes to ALSA's null device: nothing is played, and nothing waits for a card.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<EOF
LogLevel 5
LogDir "$work/speech"
AudioOutputMethod "alsa"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
EOF
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$XDG_CONFIG_HOME/speech-dispatcher/modules/"

for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.05
done

status=0
timeout 150 dbus-run-session -- bash -c '
  work=$1 here=$2 terminal=$3 sim=$4
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  speech-dispatcher -d -t 0 -C "$XDG_CONFIG_HOME/speech-dispatcher" >"$work/speechd.out" 2>&1
  orca --replace -u "$work/orca" --debug-file "$work/orca.debug" >"$work/orca.out" 2>&1 &
  orca=$!
  /usr/bin/python3 "$here/session.py" --work "$work" --terminal "$terminal" --sim "$sim" \
    --speech-log "$work/speech/speech-dispatcher.log"
  result=$?
  kill $orca $launcher 2>/dev/null
  speechd=$(cat "$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid" 2>/dev/null || true)
  [ -z "$speechd" ] || kill "$speechd" 2>/dev/null
  exit $result
' _ "$work" "$here" "$terminal" "$sim" || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
  echo "--- terminal"; cat "$work/terminal.log" 2>/dev/null || true
  echo "--- simulator"; cat "$work"/sim*.log 2>/dev/null || true
  echo "--- orca"; tail -n 40 "$work/orca.out" 2>/dev/null || true
fi
exit "$status"
