#pragma once
// The benchmark programs' common headers: the core set and Google Benchmark.
#include "CoreHeaders.h"
#include <benchmark/benchmark.h>
