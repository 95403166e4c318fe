#!/usr/bin/env bash
# Runs TarvekServo. Without hardware: builds everything, starts the simulated
# amplifier, points COM1 at it through a private settings directory (your own
# settings stay untouched), starts the tool, and stops the simulator when the
# tool exits.
#
#   bash scripts/run.sh [tool arguments]              against the simulator
#   bash scripts/run.sh --hardware [tool arguments]   against your serial ports
#
# TARVEKSERVO_HARDWARE=1 does the same as --hardware. TARVEKSERVO_SIM_ARGS adds
# simulator options, e.g. TARVEKSERVO_SIM_ARGS="--firmware 21 --stroke 10".
set -euo pipefail
cd "$(dirname "$0")/.."

hardware="${TARVEKSERVO_HARDWARE:-0}"
if [ "${1:-}" = "--hardware" ]; then
  hardware=1
  shift
fi

bash scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: run this from a desktop session (or under xvfb-run)." >&2
fi

if [ "$hardware" = "1" ]; then
  exec build/bin/tarvekservo "$@"
fi

demo="$(mktemp -d "${XDG_RUNTIME_DIR:-/tmp}/tarvekservo-demo.XXXXXX")"
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then
    kill -TERM "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$demo"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

read -r -a sim_args <<<"${TARVEKSERVO_SIM_ARGS:-}"
build/bin/tarvekservo-sim --no-stdin --link "$demo/ttySIM" --control "$demo/control" "${sim_args[@]}" \
  >"$demo/sim.out" 2>"$demo/sim.log" &
sim_pid=$!

# The simulator's first line on standard output is its device.
for _ in $(seq 1 100); do
  if [ "$(wc -l <"$demo/sim.out")" -ge 1 ]; then
    break
  fi
  if ! kill -0 "$sim_pid" 2>/dev/null; then
    echo "The simulator did not start:" >&2
    cat "$demo/sim.log" >&2
    exit 1
  fi
  sleep 0.1
done
device="$(head -n 1 "$demo/sim.out")"
if [ -z "$device" ]; then
  echo "The simulator did not report its device." >&2
  exit 1
fi

mkdir -p "$demo/config/TarvekServo"
cat >"$demo/config/TarvekServo/TarvekServo.conf" <<EOF
[Ports]
COM1=$demo/ttySIM
[Settings]
CommPort=1
EOF

cat <<EOF
Simulated Motrivo II amplifier on $device (COM1 is $demo/ttySIM).
Drive it from another terminal while the tool runs, for example:
    echo 'command 80' > $demo/control
    echo 'help' > $demo/control
Answers: $demo/sim.out   Events: $demo/sim.log
EOF

status=0
XDG_CONFIG_HOME="$demo/config" build/bin/tarvekservo "$@" || status=$?
exit "$status"
