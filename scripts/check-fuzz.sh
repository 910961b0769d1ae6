#!/usr/bin/env bash
# Builds the fuzzers (preset fuzz: clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every one of them at once for KESTREL_FUZZ_SECONDS from its seed corpus, then prints
# how many inputs each one ran.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --workflow --preset fuzz
grep -h -e '^[0-9]*/[0-9]* Testing:' -e '^stat::number_of_executed_units' build/fuzz/Testing/Temporary/LastTest.log
