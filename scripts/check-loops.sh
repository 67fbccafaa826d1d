#!/usr/bin/env bash
# Fails when a counting loop declares a counter narrower than int: compared
# with a bound it may never exceed, it wraps and the loop never ends (a count
# of 32767 read from a file is enough). Range-for over narrow values and
# pointer walks are not counting loops and pass.
# Usage: check-loops.sh [folder ...]   (default: the product sources)
set -uo pipefail
cd "$(dirname "$0")/.."

folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(client launch platform replay)

narrow='(u?int(8|16)_t|q(u)?int(8|16)|u(char|short)|((un)?signed[[:space:]]+)?(char|short)([[:space:]]+int)?)'
pattern="for[[:space:]]*\([[:space:]]*(const[[:space:]]+)?(std::)?${narrow}[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*[={;]"

hits=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" "${folders[@]}")
status=$?
if [ $status -gt 1 ]; then
    echo "check-loops: cannot search ${folders[*]}" >&2
    exit 2
fi
if [ -n "$hits" ]; then
    echo "$hits"
    echo "check-loops: count with int; a narrow counter can wrap before it reaches its bound" >&2
    exit 1
fi
exit 0
