#!/usr/bin/env bash
# build.sh <release|asan|bench>: configures and builds one variant under build/<variant>.
# KORVATH_JOBS sets how many compile and link jobs run at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

variant=${1:?usage: build.sh release|asan|bench}
case "$variant" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVATH_BUILD_TESTS=OFF -DKORVATH_BUILD_BENCHMARKS=OFF) ;;
  # The test build, which the test command and CI build, fails on a compiler
  # warning; the others, which users build, do not, so that a newer
  # compiler's new warning does not stop a user's build.
  asan)    flags=(-DCMAKE_BUILD_TYPE=Debug -DKORVATH_SANITIZE=ON -DKORVATH_BUILD_TESTS=ON -DKORVATH_BUILD_BENCHMARKS=ON
                  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON) ;;
  bench)   flags=(-DCMAKE_BUILD_TYPE=Release -DKORVATH_BUILD_TESTS=OFF -DKORVATH_BUILD_BENCHMARKS=ON) ;;
  *) echo "unknown variant: $variant" >&2; exit 2 ;;
esac

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
# The sanitizer variant precompiles its common headers; the compiler cache
# keeps the compiles that use them only with these relaxed checks.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# A folder configured with these options is configured once: from then on the
# build tool runs CMake again itself whenever a CMake file, or the list of
# folders it takes, changed.
dir=build/$variant
stamp=$dir/korvath-configured
options="${flags[*]}"
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$options" ]; then
  rm -f "$stamp"
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
  printf '%s\n' "$options" >"$stamp"
fi
cmake --build "$dir" --parallel "${KORVATH_JOBS:-$(nproc)}"
