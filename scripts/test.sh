#!/usr/bin/env bash
# Builds and runs the whole test suite through CTest; checks the installed package with the
# consumer project and the ABI against the baseline under abi/; builds the API reference, where
# any Doxygen warning fails the run; then runs the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, under valgrind's memcheck and under ThreadSanitizer, and runs each
# fuzzer for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh valgrind clang libclang-rt-14-dev
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

cmake --workflow --preset default
scripts/check-consumers.sh
scripts/check-abi.sh
cmake --workflow --preset docs
cmake --workflow --preset sanitize
scripts/check-memory.sh
cmake --workflow --preset tsan
cmake --workflow --preset fuzz
grep -hE "Testing:|^stat::number_of_executed_units" build/fuzz/Testing/Temporary/LastTest.log
