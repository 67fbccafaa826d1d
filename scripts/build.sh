#!/usr/bin/env bash
# build.sh <release|asan|bench>: configures and builds one variant under build/<variant>.
# KORVATH_JOBS sets how many compile and link jobs run at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

variant=${1:?usage: build.sh release|asan|bench}
case "$variant" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVATH_BUILD_TESTS=OFF -DKORVATH_BUILD_BENCHMARKS=OFF) ;;
  asan)    flags=(-DCMAKE_BUILD_TYPE=Debug -DKORVATH_SANITIZE=ON -DKORVATH_BUILD_TESTS=ON -DKORVATH_BUILD_BENCHMARKS=ON) ;;
  bench)   flags=(-DCMAKE_BUILD_TYPE=Release -DKORVATH_BUILD_TESTS=OFF -DKORVATH_BUILD_BENCHMARKS=ON) ;;
  *) echo "unknown variant: $variant" >&2; exit 2 ;;
esac

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
# The sanitizer variant precompiles its common headers; the compiler cache
# keeps the compiles that use them only with these relaxed checks.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
cmake -S . -B "build/$variant" -G Ninja "${flags[@]}" >/dev/null
cmake --build "build/$variant" --parallel "${KORVATH_JOBS:-$(nproc)}"
