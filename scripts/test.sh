#!/usr/bin/env bash
# Checks the layout of the C++ files against .clang-format; builds and runs the whole test suite
# through CTest with GCC against Qt 5, with GCC against Qt 6 and with clang against Qt 5; builds
# it for Windows with mingw-w64 against Qt 5 and Qt 6 and runs every suite under wine64; checks the installed package with the consumer
# project (C++17 and C++20, g++ and clang++, Qt 5 and Qt 6) and the ABI of both Qt builds against
# the baseline under abi/; builds the API reference, where any Doxygen warning fails the run; then
# runs the suite again under AddressSanitizer and UndefinedBehaviorSanitizer, under valgrind's
# memcheck and under ThreadSanitizer, and runs each fuzzer for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh valgrind libclang-rt-14-dev
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

scripts/check-format.sh
cmake --workflow --preset default
cmake --workflow --preset qt6
cmake --workflow --preset clang
scripts/check-windows.sh 5
scripts/check-windows.sh 6
scripts/check-consumers.sh
scripts/check-abi.sh
cmake --workflow --preset docs
cmake --workflow --preset sanitize
scripts/check-memory.sh
cmake --workflow --preset tsan
cmake --workflow --preset fuzz
grep -hE "Testing:|^stat::number_of_executed_units" build/fuzz/Testing/Temporary/LastTest.log
