#pragma once

// Runs a path beside its baselines in the same benchmark: each iteration runs the path and every
// baseline once, in an order that turns with each iteration, each timed alone. The path's time is
// the iteration time; each baseline's mean time and the ratio of the path's total to the
// baseline's are reported as counters named after the baseline, so that noise from the rest of
// the machine falls on both sides alike. Every side starts from a settled heap (below).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#if defined(__linux__)
#  include <sys/resource.h>
#endif

namespace kestrel_bench {

// One measured unit of work; gives the seconds it took (set-up and release left out).
using Measured = std::function<double()>;
using NamedBaseline = std::pair<std::string, Measured>;

// The seconds `work` takes.
template <typename Work>
double Seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// glibc merges the small blocks freed so far into larger free chunks only at the next request of
// 1 KiB or more, so a side would run faster or slower depending on whether the side before it
// happened to make one. Every side therefore starts right after such a request. The heap keeps
// glibc's default settings, so every side pays the page faults that a caller with those pays.
inline void SettleHeap()
{
    void* large = std::malloc(4096);
    benchmark::DoNotOptimize(large);
    std::free(large);
}

// The times the kernel has taken this thread off its CPU for another so far; -1 where unknown.
inline double Preemptions()
{
#if defined(__linux__)
    rusage usage{};
    if (getrusage(RUSAGE_THREAD, &usage) == 0)
        return static_cast<double>(usage.ru_nivcsw);
#endif
    return -1;
}

inline void RunPaired(benchmark::State& state, const Measured& path, const std::vector<NamedBaseline>& baselines)
{
    const std::size_t sides = baselines.size() + 1;
    const auto runSide = [&](std::size_t side) {
        SettleHeap();
        return side == 0 ? path() : baselines[side - 1].second();
    };
    // One untimed round first: whatever the benchmark before this one left on the heap, every
    // timed side then starts where a side of this same workload has just released its objects.
    for (std::size_t side = 0; side < sides; ++side)
        runSide(side);

    // The side that leads a round turns with every round of every benchmark, so that no side
    // always runs first or on another's warm caches, not even on a workload large enough to be
    // measured in one iteration per repetition.
    static std::size_t turn = 0;
    const double preemptedBefore = Preemptions();
    const auto start = std::chrono::steady_clock::now();
    double pathSeconds = 0;
    std::vector<double> baselineSeconds(baselines.size(), 0.0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < sides; ++i) {
            const std::size_t side = (turn + i) % sides;
            const double seconds = runSide(side);
            if (side == 0) {
                state.SetIterationTime(seconds);
                pathSeconds += seconds;
            } else {
                baselineSeconds[side - 1] += seconds;
            }
        }
        ++turn;
    }
    // A repetition that another process interrupted measured that process too, on one side more
    // than on the other: the table names the paths that had such repetitions. The kernel's own
    // work takes the CPU a few times a second; a process sharing it, a hundred times and more.
    if (preemptedBefore >= 0) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["preemptions per s"] = (Preemptions() - preemptedBefore) / seconds;
    }
    const double iterations = static_cast<double>(state.iterations());
    for (std::size_t b = 0; b < baselines.size(); ++b) {
        state.counters[baselines[b].first] = baselineSeconds[b] * 1e9 / iterations;
        state.counters[baselines[b].first + " ratio"] = pathSeconds / baselineSeconds[b];
    }
}

} // namespace kestrel_bench
