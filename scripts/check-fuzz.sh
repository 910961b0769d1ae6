#!/usr/bin/env bash
# Builds the fuzzers (preset fuzz: clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every one of them at once for KESTREL_FUZZ_SECONDS from its seed corpus, then prints
# how many inputs each one ran.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --workflow --preset fuzz
log=build/fuzz/Testing/Temporary/LastTest.log
grep -h -e '^[0-9]*/[0-9]* Testing:' -e '^stat::number_of_executed_units' "$log"
# What the run checked: the inputs each fuzzer ran, added up; none is a failure.
inputs=$(awk '/^stat::number_of_executed_units/ { sum += $2 } END { print sum + 0 }' "$log")
[ "$inputs" -gt 0 ] || { echo "the fuzzers ran no input" >&2; exit 1; }
echo "checked: $inputs inputs run by $(grep -c '^stat::number_of_executed_units' "$log") fuzzers"
