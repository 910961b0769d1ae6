#pragma once

// Runs a path beside its baselines in the same benchmark: each iteration (a round) runs the path
// and every baseline once, in an order that turns with each round, each timed alone. The path's
// time is the iteration time; each baseline's mean time and the median over the rounds of the
// path's time over the baseline's are reported as counters named after the baseline, so that
// noise from the rest of the machine falls on both sides alike. Every side starts from a settled
// heap (below).

#include "Workload.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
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

// The median of `values`, which it reorders.
inline double Median(std::vector<double>& values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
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
    // always runs first or on another's warm caches.
    static std::size_t turn = 0;
    const double preemptedBefore = Preemptions();
    const auto start = std::chrono::steady_clock::now();
    std::vector<double> round(sides, 0.0);
    std::vector<double> totals(sides, 0.0);
    std::vector<std::vector<double>> ratios(baselines.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < sides; ++i) {
            const std::size_t side = (turn + i) % sides;
            round[side] = runSide(side);
            totals[side] += round[side];
        }
        state.SetIterationTime(round[0]);
        for (std::size_t b = 0; b < baselines.size(); ++b)
            ratios[b].push_back(round[0] / round[b + 1]);
        ++turn;
    }
    // A repetition that another process interrupted measured that process too, on one side more
    // than on the other: the table names the paths that had such repetitions. The kernel's own
    // work takes the CPU a few times a second; a process sharing it, a hundred times and more.
    if (preemptedBefore >= 0) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["preemptions per s"] = (Preemptions() - preemptedBefore) / seconds;
    }
    // Each baseline's mean time, and the median of the path's time over the baseline's in each
    // round: a round that another process disturbed moves the median little.
    const double iterations = static_cast<double>(state.iterations());
    for (std::size_t b = 0; b < baselines.size(); ++b) {
        state.counters[baselines[b].first] = totals[b + 1] * 1e9 / iterations;
        state.counters[baselines[b].first + " ratio"] = Median(ratios[b]);
    }
}

// Registers a paired benchmark of `shape` with manual time. The workloads whose one round takes a
// good part of --benchmark_min_time run the fixed number of rounds their shape gives, so that each
// repetition's ratios are medians of that many.
template <typename Function, typename... Arguments>
benchmark::internal::Benchmark* RegisterPaired(const std::string& name, const WorkloadShape& shape, Function function,
                                               Arguments... arguments)
{
    auto* registered = benchmark::RegisterBenchmark(name.c_str(), function, arguments...)->UseManualTime();
    if (shape.rounds > 0)
        registered->Iterations(shape.rounds);
    return registered;
}

} // namespace kestrel_bench
