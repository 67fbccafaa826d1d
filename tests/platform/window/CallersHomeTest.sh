#!/usr/bin/env bash
# CallersHomeTest.sh <ctest> <build folder> <home fixture>: runs the test
# that writes a user's settings through a test run whose caller has a home
# of its own, its folders named as a desktop session names them, and checks
# that the run passed it and left that home as it was.
set -uo pipefail
ctest=$1 build=$2 fixture=$3

caller=$(mktemp -d "${TMPDIR:-/tmp}/callers-home.XXXXXX")
trap 'rm -rf "$caller"' EXIT
mkdir -p "$caller/.config" "$caller/runtime"
chmod 700 "$caller/runtime"
echo "the caller's own" >"$caller/.config/own.conf"
before=$(cd "$caller" && find . -printf '%p %s %T@\n' | sort)

output=$(env HOME="$caller" XDG_CONFIG_HOME="$caller/.config" XDG_DATA_HOME="$caller/.local/share" \
    XDG_STATE_HOME="$caller/.local/state" XDG_CACHE_HOME="$caller/.cache" XDG_RUNTIME_DIR="$caller/runtime" \
    "$ctest" --test-dir "$build" -R '^TestRunHome$' \
    --no-tests=error --output-on-failure --fixture-exclude-setup "$fixture" 2>&1)
status=$?
if [ "$status" -ne 0 ] || ! grep -q '100% tests passed' <<<"$output" || grep -qi 'skipped\|not run' <<<"$output"; then
    printf 'the inner run did not pass the test (status %s):\n%s\n' "$status" "$output" >&2
    exit 1
fi
after=$(cd "$caller" && find . -printf '%p %s %T@\n' | sort)
if [ "$before" != "$after" ]; then
    printf "the run changed the caller's home:\nbefore:\n%s\nafter:\n%s\n" "$before" "$after" >&2
    exit 1
fi
