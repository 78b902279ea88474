// hoofbeat-bench: the Google Benchmark suite of the engine and the race.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/allocation_counter.h"
#include "engine/core/log.h"

// Benchmarks report heap allocations per iteration where they hold a budget.
HOOFBEAT_COUNT_ALLOCATIONS()

namespace {

// The library takes some values it then cannot live with: a negative count of
// repetitions aborts it, none runs nothing and says nothing, and a minimum
// time that is infinite or not a number never ends. What is wrong with `arg`,
// or empty when it is not one of those flags or its value will do.
std::string badValue(std::string_view arg) {
    // `flag` is written with its leading dashes and trailing '='.
    auto valueOf = [&](std::string_view flag) -> const char* {
        return arg.substr(0, flag.size()) == flag ? arg.data() + flag.size() : nullptr;
    };
    if (const char* text = valueOf("--benchmark_repetitions=")) {
        errno = 0;
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (*text == '\0' || *end != '\0' || errno != 0 || n < 1 || n > 1000000)
            return std::string("'").append(text).append(
                "' is not a whole number of repetitions from 1 to 1000000");
        return {};
    }
    for (const char* flag : {"--benchmark_min_time=", "--benchmark_min_warmup_time="})
        if (const char* text = valueOf(flag)) {
            char* end = nullptr;
            const double seconds = std::strtod(text, &end);
            if (*text == '\0' || *end != '\0' || !std::isfinite(seconds) || seconds < 0.0)
                return std::string("'").append(text).append("' is not a finite number of seconds");
            return {};
        }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    engine::Log::setEchoWarnings(true);
    for (int i = 1; i < argc; ++i)
        if (std::string wrong = badValue(argv[i]); !wrong.empty()) {
            const std::string_view arg = argv[i];
            std::fprintf(stderr, "hoofbeat-bench: %s: %s\n",
                         engine::terminalSafe(arg.substr(0, arg.find('='))).c_str(),
                         engine::terminalSafe(wrong).c_str());
            return 1;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // A filter that matches nothing, or is not a regular expression, runs
    // nothing: that is a failed run, not an empty success.
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ran == 0) {
        std::fprintf(stderr, "hoofbeat-bench: no benchmark ran\n");
        return 1;
    }
    return 0;
}
