#!/usr/bin/env bash
# run.sh against the programs of a build (its first argument), offscreen and
# on free ports: once it says Korvath runs, SIGTERM to run.sh ends Korvath,
# launch and the platform, and no process it started is left. The programs run
# from a copy of the build's program folder, so that the run changes nothing
# the other tests use.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
run="$here/../../scripts/run.sh"
build=$(realpath "$1")

work=$(mktemp -d)
# Every process run.sh starts inherits this variable; nothing else has it.
mark="KORVATH_RUN_CHECK=$$-$RANDOM"
left() { grep -lsxz "$mark" /proc/[0-9]*/environ | sed -E 's#^/proc/([0-9]+)/environ$#\1#'; }
cleanup() {
  local pids
  pids=$(left)
  [ -n "$pids" ] && kill -KILL $pids 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$1" >&2
  echo "--- run.sh's output:" >&2
  cat "$work/out" >&2
  exit 1
}
# Polls `condition` every 0.1 s for up to `seconds`.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

mkdir -p "$work/build/testkit" "$work/user"
cp -a "$build/program" "$work/build/program"
cp "$build/testkit/korvath-platform" "$work/build/testkit/"

env "$mark" KORVATH_BUILD="$work/build" KORVATH_USER_DATA="$work/user" QT_QPA_PLATFORM=offscreen \
  KORVATH_NULL_AUDIO=1 ASAN_OPTIONS=detect_leaks=0 \
  "$run" --game-port 0 --room-port 0 --chat-port 0 --video-port 0 --web-port 0 --ping-port 0 >"$work/out" 2>&1 &
script=$!

wait_for 240 grep -q "^Korvath is running (process" "$work/out" || fail "run.sh did not report a running Korvath"
client=$(sed -n -E 's/^Korvath is running \(process ([0-9]+)\).*/\1/p' "$work/out")
[ "$(left | grep -cx "$client")" = 1 ] || fail "the Korvath run.sh names ($client) is not one of its processes"

kill -TERM "$script"
status=0
wait_for 60 bash -c "! kill -0 $script 2>/dev/null" || fail "run.sh did not end within 60 s of SIGTERM"
wait "$script" || status=$?
[ "$status" = 143 ] || fail "run.sh ended with $status after SIGTERM, not 143"
grep -q "^run.sh: SIGTERM received; ending what it started" "$work/out" || fail "run.sh did not say why it ends"
grep -q "^Ending Korvath (process $client)" "$work/out" || fail "run.sh did not say it ends Korvath"
grep -q "^Ending the stand-in platform (process" "$work/out" || fail "run.sh did not say it ends the platform"
# The client's own helpers (the web engine's) end a moment after it.
wait_for 20 bash -c "[ -z \"\$(grep -lsxz '$mark' /proc/[0-9]*/environ)\" ]" ||
  fail "processes run.sh started are left: $(left | tr '\n' ' ')"
