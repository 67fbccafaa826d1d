#!/usr/bin/env bash
# run.sh against the programs of a build (its first argument), offscreen and
# on free ports: once it says Korvath runs, a second run.sh finds that
# platform serving, starts launch against it, which brings the running Korvath
# forward, and ends as soon as that client says so, leaving both running
# (its wait for the client outlasts this test's bound, so only that event can
# end it in time); then SIGTERM to the first run.sh
# ends Korvath, launch and the platform, and no process it started is left;
# the client started no War3, and run.sh says nothing of one.
set -uo pipefail
source "$(dirname "$0")/RunShFixture.sh"

run_sh >"$work/out" 2>&1 &
script=$!

wait_for 240 grep -q "^Korvath is running (process" "$work/out" || fail "run.sh did not report a running Korvath"
client=$(sed -n -E 's/^Korvath is running \(process ([0-9]+)\).*/\1/p' "$work/out")
[ "$(left | grep -cx "$client")" = 1 ] || fail "the Korvath run.sh names ($client) is not one of its processes"
platform=$(sed -n -E 's/^Starting the stand-in platform \(process ([0-9]+)\).*/\1/p' "$work/out")
[ -n "$platform" ] || fail "run.sh did not name the platform it started"
# Each file run.sh reads exists when it reads it (the platform's log is made
# before the platform starts).
grep -E "^(grep|sed|cat): " "$work/out" && fail "a command of run.sh's found no file"
# The client is given the port of every server the platform took one for.
given() { tr '\0' '\n' <"/proc/$client/environ" | sed -n "s/^$1=//p"; }
for server in "game server:GAME" "room server:ROOM" "chat server:CHAT" "video server:VIDEO" "ping echo:PING"; do
  name=${server%%:*}
  port=$(sed -n -E "s/^$name \((TCP|UDP)\) on 127\.0\.0\.1:([0-9]+)$/\2/p" "$work/out" | head -n 1)
  [ -n "$port" ] && [ "$(given "KORVATH_${server#*:}_PORT")" = "$port" ] ||
    fail "the client was not given the $name's port ${port:-(none printed)}"
done

# The second run.sh, with the same free-port arguments: no second platform,
# and the running client comes forward (its log says so).
log="$work/user/korvath.log"
# A client answers a second start once its program has begun, which it logs;
# a second start before that is a start of its own.
wait_for 120 grep -q "Main  Mod_Main:" "$log" || fail "the client did not begin its program"
grep -q "RestoreClientWindow" "$log" 2>/dev/null && fail "the client came forward before anyone asked it"
run_sh KORVATH_CLIENT_WAIT=600 >"$work/second" 2>&1 &
second=$!
wait_for 120 bash -c "! kill -0 $second 2>/dev/null" || fail "the second run.sh did not end within 120 s"
status=0
wait "$second" || status=$?
[ "$status" = 0 ] || fail "the second run.sh ended with $status, not 0"
grep -q "^The stand-in platform of this build already serves its ports (process $platform)" "$work/second" ||
  fail "the second run.sh did not say which platform serves already"
grep -q "^Starting the stand-in platform" "$work/second" && fail "the second run.sh started a platform of its own"
grep -q "^launch brought the running Korvath to the front" "$work/second" ||
  fail "the second run.sh did not say that launch brought the client forward"
grep -q "RestoreClientWindow" "$log" || fail "the running Korvath was not brought to the front"
grep -q "^Ending " "$work/second" && fail "the second run.sh ended a process"
for pid in "$client" "$platform"; do
  kill -0 "$pid" 2>/dev/null || fail "process $pid of the first run.sh ended with the second"
done
# Qt's own notes (a missing runtime folder, its modules') go to the log, not
# to the terminal the programs share with run.sh.
grep -hE "^(QStandardPaths: |qt\.)" "$work/out" "$work/second" && fail "Qt's notes reached the terminal"

kill -TERM "$script"
status=0
wait_for 60 bash -c "! kill -0 $script 2>/dev/null" || fail "run.sh did not end within 60 s of SIGTERM"
wait "$script" || status=$?
[ "$status" = 143 ] || fail "run.sh ended with $status after SIGTERM, not 143"
grep -q "^run.sh: SIGTERM received; ending what it started" "$work/out" || fail "run.sh did not say why it ends"
grep -q "^Ending Korvath (process $client)" "$work/out" || fail "run.sh did not say it ends Korvath"
grep -q "^Ending the stand-in platform (process" "$work/out" || fail "run.sh did not say it ends the platform"
grep -q "War3 that Korvath started" "$work/out" && fail "run.sh spoke of a War3 left running, though the client started none"
# The client's own helpers (the web engine's) end a moment after it.
wait_for 20 bash -c "[ -z \"\$(grep -lsxz '$mark' /proc/[0-9]*/environ)\" ]" ||
  fail "processes run.sh started are left: $(left | tr '\n' ' ')"
