#!/usr/bin/env bash
# Builds the library and the benchmarks in Release (preset "bench"), runs every path beside its
# baseline with repetitions interleaved at random, and prints the table of times, ratios,
# allocations per clone and per-element times. Arguments go to the benchmark program, e.g.
# --benchmark_filter=Clone. KESTREL_BENCH_REPETITIONS sets the number of repetitions (default 9).
# With --plot, also draws each path's time per element against the workload size beside its
# floors, naming the CPU, as build/bench/scaling.svg (with gnuplot). Then the Python module's
# read_json and write_json beside the same C++ calls and json.loads and json.dumps.
set -euo pipefail
cd "$(dirname "$0")/.."

plot=
arguments=()
for argument in "$@"; do
    if [ "$argument" = --plot ]; then plot=build/bench/scaling.svg; else arguments+=("$argument"); fi
done
set -- ${arguments[@]+"${arguments[@]}"}

scripts/install-deps.sh python3 libbenchmark-dev ${plot:+gnuplot-nox}
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --workflow --preset bench >/dev/null

results=build/bench/results.json
log=build/bench/run.log
build/bench/bench/kestrel-bench \
    --benchmark_repetitions="${KESTREL_BENCH_REPETITIONS:-9}" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.1 \
    --benchmark_out="$results" --benchmark_out_format=json \
    "$@" >"$log" 2>&1 || { cat "$log"; exit 1; }
python3 scripts/bench-table.py "$results"
# The stored form from Python, beside the same C++ calls and Python's json (python/bench/).
PYTHONPATH=build/bench/python /usr/bin/python3 python/bench/bench_json.py build/bench/bench/kestrel-bench-python-documents \
    "${KESTREL_BENCH_REPETITIONS:-9}"
PYTHONPATH=build/bench/python /usr/bin/python3 python/bench/bench_views.py
[ -z "$plot" ] || python3 scripts/bench-plot.py "$results" "$plot"
