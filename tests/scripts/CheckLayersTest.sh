#!/usr/bin/env bash
# The layer check flags exactly the includes marked "up" in its fixture (quoted,
# in angle brackets and relative to the including file) and a
# folder without a place in the order, and fails; run over the product
# sources it passes (a separate test).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../../scripts/check-layers.sh"

output=$("$check" "$here/layers" 2>"${TMPDIR:-/tmp}/check-layers.$$")
status=$?
errors=$(cat "${TMPDIR:-/tmp}/check-layers.$$")
rm -f "${TMPDIR:-/tmp}/check-layers.$$"
found=$(echo "$output" | cut -d: -f1,2 | sort)
expected=$(cd "$here/layers" && grep -rn --include='*.cpp' --include='*.h' '// up$' client | cut -d: -f1,2 | sort)
if [ "$status" -ne 1 ]; then
    echo "expected exit 1 on includes that run up, got $status" >&2
    exit 1
fi
if [ "$found" != "$expected" ]; then
    printf 'flagged:\n%s\nmarked up:\n%s\n' "$found" "$expected" >&2
    exit 1
fi
if ! grep -q 'client/extra has no place in the order' <<<"$errors"; then
    echo "a folder outside the order went unnamed: $errors" >&2
    exit 1
fi
