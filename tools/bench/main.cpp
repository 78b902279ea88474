// hoofbeat-bench: every benchmark file in this folder registers its own cases.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
