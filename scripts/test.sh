#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer variant, checks that clang
# takes its sources too (scripts/check-clang.sh), runs every test, and then
# the replay library's tests under ThreadSanitizer (scripts/test-tsan.sh,
# about four minutes more on two cores with a cold compiler cache). Both test
# runs run even when the first fails; the script fails when either did.
# KORVATH_JOBS limits the jobs of the builds, the check and the test runs
# (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${KORVATH_JOBS:-$(nproc)}
./scripts/install-deps.sh
./scripts/build.sh asan
./scripts/check-clang.sh build/asan
status=0
(cd build/asan && ctest --output-on-failure --timeout 600 --parallel "$jobs") || status=1
./scripts/test-tsan.sh "$jobs" || status=1
exit "$status"
