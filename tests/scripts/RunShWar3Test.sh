#!/usr/bin/env bash
# run.sh against the programs of a build (its first argument): SIGTERM to it
# while a War3 that the client started runs (a process that the launch
# library started, which hands it the program folder's game module in
# KORVATH_GAME_MODULE) leaves that War3 running and says so, naming it.
# Without one, run.sh says nothing of a War3 (RunShTest).
set -uo pipefail
source "$(dirname "$0")/RunShFixture.sh"

run_sh >"$work/out" 2>&1 &
script=$!
wait_for 240 grep -q "^Korvath is running (process" "$work/out" || fail "run.sh did not report a running Korvath"
env "$mark" KORVATH_GAME_MODULE="$(realpath "$work/build/program")/libMorlith.so" sleep 600 &
war3=$!
wait_for 20 grep -qsxzF "KORVATH_GAME_MODULE=$(realpath "$work/build/program")/libMorlith.so" "/proc/$war3/environ" ||
  fail "the stand-in War3 did not start"

kill -TERM "$script"
status=0
wait_for 60 bash -c "! kill -0 $script 2>/dev/null" || fail "run.sh did not end within 60 s of SIGTERM"
wait "$script" || status=$?
[ "$status" = 143 ] || fail "run.sh ended with $status after SIGTERM, not 143"
grep -qxF "A War3 that Korvath started is left running (process $war3), with the files Korvath swapped into its" \
  "$work/out" || fail "run.sh did not say that the War3 (process $war3) is left running"
kill -0 "$war3" 2>/dev/null || fail "run.sh ended the War3"
kill -KILL "$war3"
wait "$war3" 2>/dev/null
wait_for 20 bash -c "[ -z \"\$(grep -lsxz '$mark' /proc/[0-9]*/environ)\" ]" ||
  fail "processes run.sh started are left: $(left | tr '\n' ' ')"
