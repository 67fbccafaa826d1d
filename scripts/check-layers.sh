#!/usr/bin/env bash
# Fails when a file of client/ includes a header of a subsystem above its own.
# The client's folders form one order, bottom to top; a file may include its
# own folder and the folders below it, so that no two subsystems need each
# other and each can be built and tested over what lies beneath it. A call
# that must run the other way goes through a call table the program installs.
# Every folder of client/ must have a place in the order.
# Usage: check-layers.sh [checkout]   (default: this one)
set -uo pipefail

layers=(support ui net catalog shellmain game shell social settings video lobby app)

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root/client" 2>/dev/null || { echo "check-layers: no client folder in $root" >&2; exit 2; }

declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

status=0
for folder in */; do
    folder=${folder%/}
    if [ -z "${rank[$folder]+set}" ]; then
        echo "check-layers: client/$folder has no place in the order (scripts/check-layers.sh)" >&2
        status=1
    fi
done

includes=$(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"client/' .)
[ $? -le 1 ] || { echo "check-layers: cannot search $root/client" >&2; exit 2; }

while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit#./}
    file=${file%%:*}
    from=${file%%/*}
    to=${hit#*\"client/}
    to=${to%%/*}
    [ -n "${rank[$from]+set}" ] && [ -n "${rank[$to]+set}" ] || continue
    if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
        echo "client/${hit#./}"
        status=1
    fi
done <<<"$includes"

if [ $status -ne 0 ]; then
    echo "check-layers: includes run against the order ${layers[*]}" >&2
fi
exit $status
