#!/usr/bin/env bash
# test-tsan.sh [jobs]: builds the replay library's tests with ThreadSanitizer
# under build/tsan (or $KORVATH_TSAN_BUILD) and runs them. Only those targets
# are built, and a compiler warning fails their build as it fails the
# sanitizer build's; a race report fails its test (ThreadSanitizer exits with
# 66 when it reported anything).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${1:-$(nproc)}
build=${KORVATH_TSAN_BUILD:-build/tsan}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVATH_TSAN=ON \
      -DKORVATH_BUILD_TESTS=ON -DKORVATH_BUILD_BENCHMARKS=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
targets=$(ninja -C "$build" -t targets all | sed -n 's/^\(replay_[a-z0-9_]*_tests\): phony$/\1/p' | sort -u)
cmake --build "$build" --parallel "$jobs" --target $targets
export TSAN_OPTIONS="second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
cd "$build/tests/replay"
ctest --output-on-failure --timeout 600 --parallel "$jobs"
