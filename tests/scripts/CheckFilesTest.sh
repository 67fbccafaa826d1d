#!/usr/bin/env bash
# The file check flags exactly the calls marked "raw" in its fixture (a raw
# fopen(…, "w") in a client file among them; calls split over lines or
# written through "::"; open with a variable beside its flags; files, folders
# and pictures that are a call's result or a temporary; a QFile made by new;
# using-declared std::filesystem calls; a header's names called outside the
# class that declares them; the names of local sockets: a bind where the
# file makes local addresses, a QLocalServer's listen and removeServer, but
# no internet socket's bind nor std::bind; none of a list's remove, the
# algorithm, the file's own names, comments or literals; none in the file
# layer or on a line the allow-list names, and only that line), names the
# allow-list's entries that excuse nothing, say no reason or name no line, and
# fails; run over the product sources it passes (a separate test).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../../scripts/check-files.sh"

errors_file="${TMPDIR:-/tmp}/check-files.$$"
output=$("$check" "$here/files" 2>"$errors_file")
status=$?
errors=$(cat "$errors_file")
rm -f "$errors_file"
found=$(echo "$output" | cut -d: -f1,2 | sort)
expected=$(cd "$here/files" && grep -rn --include='*.cpp' --include='*.h' '// raw$' client launch platform replay | cut -d: -f1,2 | sort)
if [ "$status" -ne 1 ]; then
    echo "expected exit 1 on raw file calls, got $status" >&2
    exit 1
fi
if [ "$found" != "$expected" ]; then
    printf 'flagged:\n%s\nmarked raw:\n%s\n' "$found" "$expected" >&2
    exit 1
fi
for said in '"client/gone.cpp remove a file no longer there" (remove(path);) excuses nothing' \
    '"client/game/Save.cpp open" says no reason' \
    '"client/game/Save.cpp fopen a line the entry does not name" names no line'; do
    if ! grep -qF "$said" <<<"$errors"; then
        echo "the allow-list went unchecked: expected \"$said\" in: $errors" >&2
        exit 1
    fi
done
