// hoofbeat-bench: the Google Benchmark suite of the engine and the race.
#include <benchmark/benchmark.h>

#include "engine/core/allocation_counter.h"
#include "engine/core/log.h"

// Benchmarks report heap allocations per iteration where they hold a budget.
HOOFBEAT_COUNT_ALLOCATIONS()

int main(int argc, char** argv) {
    engine::Log::setEchoWarnings(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
