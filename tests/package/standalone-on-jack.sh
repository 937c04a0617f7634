#!/usr/bin/env bash
# The Standalone with JACK chosen in its settings file: without a server it still starts and quits
# cleanly; with a dummy-driver server of its own it shows two inputs and two outputs as JACK ports,
# and a signal played into them comes out processed. Needs an X display (the test command runs
# ctest under xvfb-run).
#
# Usage: standalone-on-jack.sh STANDALONE PROBE WORK_FOLDER
set -euo pipefail

standalone="$1"
probe="$2"
work="$3"

: "${DISPLAY:?needs an X display, such as xvfb-run gives}"
rm -rf "$work"
mkdir -p "$work/home/.config"
export HOME="$work/home"
unset XDG_CONFIG_HOME
export JACK_DEFAULT_SERVER="orvane-test-$$"

pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    done
}
trap cleanup EXIT

# The framework's Standalone keeps its audio set-up in ~/.config/<name>.settings; its input is muted
# until unmuted there.
cat > "$HOME/.config/Orvane.settings" << 'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioInputDeviceName="system" audioOutputDeviceName="system"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
EOF

# Waits until the process has installed the framework's SIGINT handler, which quits the app cleanly.
wait_for_sigint_handler() {
    local pid="$1"
    for _ in $(seq 100); do
        local caught
        caught="$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2> /dev/null || true)"
        [ -n "$caught" ] && (( (16#$caught >> 1) & 1 )) && return 0
        sleep 0.1
    done
    return 1
}

echo "== no JACK server: the Standalone falls back and keeps running"
"$standalone" > "$work/standalone-without-jack.log" 2>&1 &
app=$!
pids+=("$app")
wait_for_sigint_handler "$app" || { echo "the Standalone did not start"; exit 1; }
sleep 3
kill -0 "$app" || { echo "the Standalone stopped without a JACK server"; exit 1; }
kill -INT "$app"
wait "$app" || { echo "the Standalone did not quit cleanly (status $?)"; exit 1; }

echo "== JACK server $JACK_DEFAULT_SERVER (dummy driver)"
jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy --rate 48000 --period 1024 \
    > "$work/jackd.log" 2>&1 &
pids+=("$!")
jack_wait --server "$JACK_DEFAULT_SERVER" --wait --timeout 10 > /dev/null 2>&1 \
    || { cat "$work/jackd.log"; exit 1; }

"$standalone" > "$work/standalone.log" 2>&1 &
app=$!
pids+=("$app")

expected="$(printf 'Orvane:in_1\nOrvane:in_2\nOrvane:out_1\nOrvane:out_2')"
ports=""
for _ in $(seq 60); do
    ports="$(jack_lsp --server "$JACK_DEFAULT_SERVER" | grep '^Orvane:' | sort || true)"
    [ "$ports" = "$expected" ] && break
    sleep 0.5
done
echo "The Standalone's JACK ports:"
echo "$ports"
[ "$ports" = "$expected" ] || { echo "expected:"; echo "$expected"; exit 1; }

"$probe" Orvane
kill -0 "$app" || { echo "the Standalone stopped"; exit 1; }
