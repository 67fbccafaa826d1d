#!/usr/bin/env bash
# Fails when a file of client/ includes a header of a subsystem above its own.
# The client's folders form one order, bottom to top; a file may include its
# own folder and the folders below it, so that no two subsystems need each
# other and each can be built and tested over what lies beneath it. A call
# that must run the other way goes through a call table the program installs.
# Every folder of client/ must have a place in the order.
# Every form the compiler takes is read: "client/…" and <client/…> from the
# checkout's top, and a quoted path relative to the including file
# ("../app/…"), each followed through its "." and ".." to the folder it lands in.
# Usage: check-layers.sh [checkout]   (default: this one)
set -uo pipefail

layers=(support ui net catalog shellmain game shell social settings video lobby app)

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" 2>/dev/null && [ -d client ] || { echo "check-layers: no client folder in $root" >&2; exit 2; }

declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

status=0
for folder in client/*/; do
    folder=${folder#client/}
    folder=${folder%/}
    if [ -z "${rank[$folder]+set}" ]; then
        echo "check-layers: client/$folder has no place in the order (scripts/check-layers.sh)" >&2
        status=1
    fi
done

# Sets `landed` to `path` with its "." and ".." worked out; fails for a path
# that climbs above the checkout. (No subshell: it runs once per include.)
normal() {
    local IFS=/ part
    local -a parts kept=()
    read -ra parts <<<"$1"
    for part in "${parts[@]}"; do
        case $part in
            '' | .) ;;
            ..) [ ${#kept[@]} -gt 0 ] || return 1; unset 'kept[-1]' ;;
            *) kept+=("$part") ;;
        esac
    done
    landed="${kept[*]}"
}

includes=$(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*("|<client/)' client)
[ $? -le 1 ] || { echo "check-layers: cannot search $root/client" >&2; exit 2; }

pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]*)[">]'
while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*}
    line=${hit#*:}
    line=${line#*:}
    [[ $line =~ $pattern ]] || continue
    path=${BASH_REMATCH[2]}
    # A quoted path is looked up beside the including file first; the
    # checkout's top is where "client/…" is found.
    if [[ $path != client/* ]]; then
        [ "${BASH_REMATCH[1]}" = '"' ] || continue
        path=${file%/*}/$path
    fi
    normal "$path" || continue
    [[ $landed == client/*/* ]] || continue
    from=${file#client/}
    from=${from%%/*}
    to=${landed#client/}
    to=${to%%/*}
    [ -n "${rank[$from]+set}" ] && [ -n "${rank[$to]+set}" ] || continue
    if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
        echo "$hit"
        status=1
    fi
done <<<"$includes"

if [ $status -ne 0 ]; then
    echo "check-layers: includes run against the order ${layers[*]}" >&2
fi
exit $status
