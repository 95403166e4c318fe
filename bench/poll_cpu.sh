#!/usr/bin/env bash
# Measures what polling costs: the tool polls the simulated amplifier at the
# default 300 ms for a while, and the CPU time it used is printed as a share
# of one core. Usage: bench/poll_cpu.sh [seconds]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ -x build/bin/tarvekservo ] && [ -x build/bin/tarvekservo-sim ] || bash scripts/build.sh

work=$(mktemp -d)
sim_pid=""; tool_pid=""
cleanup() {
  [ -n "$tool_pid" ] && kill "$tool_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/sim.out"
build/bin/tarvekservo-sim >"$work/sim.out" </dev/null &
sim_pid=$!
exec 3<"$work/sim.out"
read -r device <&3
mkdir -p "$work/config/TarvekServo"
printf '[Ports]\nCOM1=%s\n\n[Settings]\nCommPort=1\n' "$device" >"$work/config/TarvekServo/TarvekServo.conf"

ticks=$(getconf CLK_TCK)
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} build/bin/tarvekservo >/dev/null 2>&1 &
tool_pid=$!
sleep 3 # start-up is not part of the figure
read -r -a before < "/proc/$tool_pid/stat"
start=$(date +%s.%N)
sleep "$seconds"
read -r -a after < "/proc/$tool_pid/stat"
end=$(date +%s.%N)
rss_kb=$(awk '/VmRSS/ {print $2}' "/proc/$tool_pid/status")

cpu_ticks=$(( (after[13] + after[14]) - (before[13] + before[14]) ))
awk -v t="$cpu_ticks" -v hz="$ticks" -v s="$start" -v e="$end" -v rss="$rss_kb" 'BEGIN {
  wall = e - s; cpu = t / hz;
  printf "polling for %.1f s at 300 ms: %.2f s of CPU = %.2f %% of one core, resident memory %.1f MiB\n",
         wall, cpu, 100 * cpu / wall, rss / 1024
}'
