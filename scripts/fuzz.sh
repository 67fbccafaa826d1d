#!/usr/bin/env bash
# fuzz.sh [target|all] [seconds]: builds the libFuzzer harnesses of fuzz/ with
# clang (ASan + UBSan) into build/fuzz and runs each one for `seconds` (60 by
# default), starting from its committed corpus. New inputs go to
# build/fuzz/corpus/<target>, findings to build/fuzz/findings/<target>.
# `fuzz.sh list` names the targets; FUZZ_BUILD_JOBS limits the build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:-all}
seconds=${2:-60}

# The harnesses are the ones the build defines (fuzz/CMakeLists.txt lists
# each in build/fuzz/fuzz/targets.txt), so a new one is run without a change here.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVATH_BUILD_FUZZERS=ON -DKORVATH_BUILD_TESTS=OFF -DKORVATH_BUILD_BENCHMARKS=OFF >/dev/null
mapfile -t targets < build/fuzz/fuzz/targets.txt
# An input takes at most the CPU time the test run's corpus replay allows it:
# the harnesses are built to stop one that takes more (fuzz/common/CpuBudget.cpp),
# however busy the machine. libFuzzer's own -timeout counts the clock; it only
# guards against an input that waits without using the CPU.
wall_guard=60

if [ "$target" = list ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ "$target" != all ]; then
  printf '%s\n' "${targets[@]}" | grep -qx "$target" || { echo "unknown target: $target (fuzz.sh list)" >&2; exit 2; }
  targets=("$target")
fi

cmake --build build/fuzz --parallel "${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

status=0
for t in "${targets[@]}"; do
  work=build/fuzz/corpus/$t
  findings=build/fuzz/findings/$t
  # Harnesses that go through files make their scratch folders here; a run
  # that ends at its time limit leaves them behind.
  scratch=build/fuzz/tmp/$t
  rm -rf "$scratch"
  mkdir -p "$work" "$findings" "$scratch"
  echo "== $t: ${seconds} s"
  # intercept_tls_get_addr=0: the sanitizer runtime's guess at a dynamic TLS
  # block's size makes LeakSanitizer's tracer fault (cmake/KorvathTesting.cmake).
  if ! (cd build/fuzz && TMPDIR="$PWD/tmp/$t" QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        LSAN_OPTIONS=suppressions=../../tests/lsan.supp:print_suppressions=0 \
        "./fuzz/fuzz_$t" -max_total_time="$seconds" -timeout="$wall_guard" -rss_limit_mb=3072 -print_final_stats=1 \
          -artifact_prefix="findings/$t/" "corpus/$t" "../../fuzz/corpus/$t"); then
    echo "== $t: finding in build/fuzz/findings/$t" >&2
    status=1
  fi
done
exit $status
