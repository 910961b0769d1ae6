#!/usr/bin/env bash
# The comparison of the JSON libraries Debian offers for the stored form (docs/performance.md):
# installs them, builds bench/JsonLibraryBench.cpp in Release, runs each library beside RapidJSON
# with repetitions interleaved at random, and prints the table of times and ratios. Arguments go
# to the benchmark program; KESTREL_BENCH_REPETITIONS sets the repetitions (default 5). The build
# cost of each library is measured by scripts/json-library-build-cost.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh python3 libbenchmark-dev rapidjson-dev libsimdjson-dev nlohmann-json3-dev libboost-json1.81-dev
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
build=build/bench-json
cmake --preset bench -B "$build" -DKESTREL_BENCH_JSON_LIBRARIES=ON >/dev/null
cmake --build "$build" --target kestrel-bench-json-libraries >/dev/null

"$build/bench/kestrel-bench-json-libraries" \
    --benchmark_repetitions="${KESTREL_BENCH_REPETITIONS:-5}" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.1 \
    --benchmark_out="$build/results.json" --benchmark_out_format=json \
    "$@" >"$build/run.log" 2>&1 || { cat "$build/run.log"; exit 1; }
python3 scripts/bench-table.py "$build/results.json"
