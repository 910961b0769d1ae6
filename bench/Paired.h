#pragma once

// Runs a path beside its baselines in the same benchmark: each iteration runs the path and every
// baseline once, in an order that turns with each iteration, each timed alone. The path's time is
// the iteration time; each baseline's mean time and the ratio of the path's total to the
// baseline's are reported as counters named after the baseline, so that noise from the rest of
// the machine falls on both sides alike.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

inline void RunPaired(benchmark::State& state, const Measured& path, const std::vector<NamedBaseline>& baselines)
{
    double pathSeconds = 0;
    std::vector<double> baselineSeconds(baselines.size(), 0.0);
    std::size_t turn = 0;
    for (auto _ : state) {
        // Turn the order, so that neither side always runs on the other's warm caches.
        const std::size_t sides = baselines.size() + 1;
        for (std::size_t i = 0; i < sides; ++i) {
            const std::size_t side = (turn + i) % sides;
            if (side == 0) {
                const double seconds = path();
                state.SetIterationTime(seconds);
                pathSeconds += seconds;
            } else {
                baselineSeconds[side - 1] += baselines[side - 1].second();
            }
        }
        ++turn;
    }
    const double iterations = static_cast<double>(state.iterations());
    for (std::size_t b = 0; b < baselines.size(); ++b) {
        state.counters[baselines[b].first] = baselineSeconds[b] * 1e9 / iterations;
        state.counters[baselines[b].first + " ratio"] = pathSeconds / baselineSeconds[b];
    }
}

} // namespace kestrel_bench
