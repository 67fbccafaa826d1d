#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs them against the local
# stand-in platform on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
./scripts/build.sh release

platform=build/release/testkit/korvath-platform
echo "Starting the local stand-in platform ($platform); stop it with Ctrl+C."
exec "$platform"
