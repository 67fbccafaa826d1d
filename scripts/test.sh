#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer variant, checks that clang
# takes its sources too (scripts/check-clang.sh) and runs every test.
# KORVATH_JOBS limits the jobs of the build, the check and the test run
# (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
./scripts/build.sh asan
./scripts/check-clang.sh build/asan
cd build/asan
ctest --output-on-failure --timeout 600 --parallel "${KORVATH_JOBS:-$(nproc)}"
