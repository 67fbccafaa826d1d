#!/usr/bin/env bash
# The loop check flags exactly the lines marked "narrow" in its fixture and
# fails; run over the product sources it passes (a separate test).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../../scripts/check-loops.sh"

output=$("$check" "$here/loops" 2>/dev/null)
status=$?
found=$(echo "$output" | sed -E 's/^[^:]+:([0-9]+):.*/\1/' | sort -n | tr '\n' ' ')
expected=$(grep -n '// narrow$' "$here/loops/Counters.cpp" | cut -d: -f1 | sort -n | tr '\n' ' ')
if [ "$status" -ne 1 ]; then
    echo "expected exit 1 on narrow counters, got $status" >&2
    exit 1
fi
if [ "$found" != "$expected" ]; then
    echo "flagged lines: $found; marked narrow: $expected" >&2
    exit 1
fi
