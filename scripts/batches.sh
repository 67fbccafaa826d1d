#!/usr/bin/env bash
# batches.sh [build folder]: writes the batches the build folder's configure
# (default build/asan, which makes every target of the tests and benchmarks)
# proposes into cmake/batches.txt: the batches listed there, less the sources
# gone, and every source compiled alone in new batches of eight per target.
# Build afterwards: a name at file scope that two files of a new batch both
# define stops the build, and one of them is renamed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/asan}
[ -f "$build/CMakeCache.txt" ] || { echo "batches: $build is not configured (scripts/build.sh asan)" >&2; exit 2; }
cmake "$build" >/dev/null
proposal=$build/korvath-batches.txt
{
  echo "# The units the sources compile in: per line a target, a colon and the"
  echo "# sources one unit includes, by path below the checkout. A source of a"
  echo "# target no line names compiles alone; scripts/batches.sh adds the new ones."
  grep -v '^#' "$proposal"
} >cmake/batches.txt.new
mv cmake/batches.txt.new cmake/batches.txt
echo "batches: $(grep -vc '^#' cmake/batches.txt) batches in cmake/batches.txt"
