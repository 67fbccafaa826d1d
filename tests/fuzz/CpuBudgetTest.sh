#!/usr/bin/env bash
# CpuBudgetTest.sh <probe>: the fuzzers' CPU budget stops an input that spends
# it in the allocator, with the allocator's lock held where the budget's
# signal lands: the stop names what the harness was doing, keeps the input
# where libFuzzer keeps its findings and ends the process with libFuzzer's
# status for an input out of time. A stop that allocates waits on the lock
# for good; the guard ends it and the test fails.
set -euo pipefail
probe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/seeds" "$work/findings"
{ printf 'fill'; head -c 60 /dev/zero | tr '\0' 'x'; } >"$work/seeds/fill"

# The input takes 1 s of CPU time; the guard is the clock's, for a stop
# that hangs.
status=0
timeout -s KILL 60 "$probe" -artifact_prefix="$work/findings/" -runs=1 "$work/seeds" 2>"$work/err" || status=$?
fail() {
  echo "$1" >&2
  tail -20 "$work/err" >&2
  exit 1
}
[ "$status" -ne 137 ] || fail "the stop hung: it waited on the allocator's lock instead of ending the process"
[ "$status" -eq 70 ] || fail "the probe ended with status $status, not 70 (an input out of time)"
grep -q "more CPU time than its budget of .* ms, in the fill" "$work/err" || fail "the stop does not name what the harness was doing"
kept=("$work"/findings/*)
[ ${#kept[@]} -eq 1 ] && [ -f "${kept[0]}" ] || fail "the stop kept no input (or more than one)"
cmp -s "${kept[0]}" "$work/seeds/fill" || fail "the kept input differs from the one that ran"
grep -qF "the input is kept in ${kept[0]}" "$work/err" || fail "the stop does not say where the input is kept"
echo "stopped and kept: ${kept[0]##*/}"
