# What the tests of run.sh share (sourced with the build folder as $1): the
# programs of that build in a copy of its program folder, so that a run
# changes nothing the other tests use; run_sh, which runs run.sh on them,
# offscreen and on free ports; and the end of every process it started when
# the test ends.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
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
  if [ -f "$work/second" ]; then
    echo "--- the second run.sh's output:" >&2
    cat "$work/second" >&2
  fi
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

# Run in the background, where `exec` makes run.sh itself the process the
# caller's $! names. Its arguments are more variables for it.
run_sh() {
  exec env "$mark" KORVATH_BUILD="$work/build" KORVATH_USER_DATA="$work/user" QT_QPA_PLATFORM=offscreen \
    KORVATH_NULL_AUDIO=1 "$@" \
    "$run" --game-port 0 --room-port 0 --chat-port 0 --video-port 0 --web-port 0 --ping-port 0
}
