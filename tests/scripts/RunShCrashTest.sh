#!/usr/bin/env bash
# run.sh against the programs of a build (its first argument) when the client
# it started ends without quitting: killed with SIGKILL, or with SIGSEGV,
# which the handler of a build with the sanitizers may report and turn into
# its exit code 1. Each time run.sh says how the client ended and where its log
# is, stops the platform and ends with the shell's code for that end: 128
# plus the signal, or the exit code. The client runs with the sanitizers'
# options run.sh gives, with nothing of the caller's.
set -uo pipefail
source "$(dirname "$0")/RunShFixture.sh"
unset ASAN_OPTIONS

log="$work/user/korvath.log"
for signal in KILL SEGV; do
  run_sh >"$work/out" 2>&1 &
  script=$!
  wait_for 240 grep -q "^Korvath is running (process" "$work/out" || fail "run.sh did not report a running Korvath"
  client=$(sed -n -E 's/^Korvath is running \(process ([0-9]+)\).*/\1/p' "$work/out")
  options=$(tr '\0' '\n' <"/proc/$client/environ" | sed -n 's/^ASAN_OPTIONS=//p')
  for option in intercept_tls_get_addr=0 new_delete_type_mismatch=0 detect_leaks=0; do
    [[ ":$options:" == *":$option:"* ]] || fail "the client's ASAN_OPTIONS ($options) lack $option"
  done
  number=$(kill -l "$signal")
  said="was ended by signal $number (SIG$signal)"
  code=$((128 + number))

  kill -"$signal" "$client"
  wait_for 60 bash -c "! kill -0 $script 2>/dev/null" || fail "run.sh did not end within 60 s of the client's SIG$signal"
  status=0
  wait "$script" || status=$?
  # A SIGSEGV ends the client with exit code 1 where the sanitizer's handler
  # takes it, or as the signal where a library of the client has put another
  # handler in place: either way run.sh must say the end it saw, with its code.
  if [ "$signal" = SEGV ] && [ "$status" = 1 ]; then
    said="ended with exit code 1"
    code=1
  fi
  [ "$status" = "$code" ] || fail "run.sh ended with $status after the client's SIG$signal, not $code"
  grep -qxF "Korvath (process $client) $said. Its log: $log (and what it printed above)." "$work/out" ||
    fail "run.sh did not say that Korvath $said"
  grep -q "^Ending the stand-in platform (process" "$work/out" || fail "run.sh did not end the platform"
  wait_for 20 bash -c "[ -z \"\$(grep -lsxz '$mark' /proc/[0-9]*/environ)\" ]" ||
    fail "processes run.sh started are left: $(left | tr '\n' ' ')"
done
