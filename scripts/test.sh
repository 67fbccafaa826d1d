#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer variant and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
./scripts/build.sh asan
cd build/asan
ctest --output-on-failure --timeout 600 --parallel "$(nproc)"
