#!/usr/bin/env bash
# ci-time.sh [repository] [commit]: times what CI does on a small machine.
# Clones the repository (default: this checkout) at the commit (default: HEAD)
# into a temporary folder, then builds the sanitizer variant, checks its
# sources with clang, runs every test and the replay library's tests under
# ThreadSanitizer exactly as .ci/run does, pinned to
# KORVATH_CI_CORES cores (default "0,1": two cores) and without the compiler
# cache. It prints the wall and CPU time of each phase and, from ninja's log,
# how the build's time splits between compiling and linking. KORVATH_CI_KEEP=1
# keeps the clone.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
repository=${1:-$here}
commit=${2:-$(git -C "$here" rev-parse HEAD)}
cores=${KORVATH_CI_CORES:-0,1}

work=$(mktemp -d /tmp/korvath-ci-time.XXXXXX)
keep=${KORVATH_CI_KEEP:-0}
trap '[ "$keep" = 1 ] && echo "clone kept in $work" || rm -rf "$work"' EXIT
git clone -q "$repository" "$work/src"
git -C "$work/src" checkout -q "$commit"
cd "$work/src"
"$here/scripts/install-deps.sh"

# Runs one phase pinned to the cores, without the cache, and prints its times.
phase() {
  local name=$1
  shift
  local started=$SECONDS status=0
  # time writes a line of its own before its figures when the command fails.
  taskset -c "$cores" env CI=true CCACHE_DISABLE=1 /usr/bin/time -f "%U %S" -o "$work/$name.cpu" "$@" || status=$?
  awk -v name="$name" -v wall=$((SECONDS - started)) -v status=$status \
    'END { printf "%-6s wall %6d s   cpu %8.0f s (user %.0f, sys %.0f)   exit %d\n", name, wall, $1 + $2, $1, $2, status }' \
    "$work/$name.cpu" >>"$work/summary"
  return "$status"
}

: >"$work/summary"
phase build ./scripts/build.sh asan || { keep=1; cat "$work/summary"; exit 1; }
phase clang ./scripts/check-clang.sh build/asan >"$work/clang.log" 2>&1 ||
  { keep=1; echo "clang refused some sources: see $work/clang.log"; }
phase tests bash -c 'cd build/asan && ctest --output-on-failure --timeout 600 --parallel "$(nproc)"' \
  >"$work/ctest.log" || { keep=1; echo "some tests failed: see $work/ctest.log"; }
phase tsan bash -c './scripts/test-tsan.sh "$(nproc)"' >"$work/tsan.log" 2>&1 ||
  { keep=1; echo "some tests failed under ThreadSanitizer: see $work/tsan.log"; }

echo "commit $commit on cores $cores ($(taskset -c "$cores" nproc) jobs), no compiler cache"
cat "$work/summary"
# The build's steps by kind, summed over their durations (each step's own
# wall time, so the sum is about the build's CPU time).
awk -F'\t' '!/^#/ {
    d = ($2 - $1) / 1000
    if ($4 ~ /\.gch$/) kind = "precompiled headers"
    else if ($4 ~ /\.o$/) kind = "compile"
    else if ($4 ~ /\.a$/) kind = "archive"
    else if ($4 ~ /(autogen|_mocs|timestamp|\.stamp)/) kind = "moc and generated"
    else kind = "link and other"
    total[kind] += d; count[kind]++
  }
  END { for (k in total) printf "  %-20s %5d steps %8.0f s\n", k, count[k], total[k] }' build/asan/.ninja_log | sort
grep -E "tests passed|Total Test time" "$work/ctest.log" || true
