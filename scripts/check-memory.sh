#!/usr/bin/env bash
# Runs every test executable of the default build under valgrind's memcheck, each as one process
# and all at once, and fails on any memory error and on any definite or indirect leak.
#
# The allocation tests replace the global operator new and delete; valgrind is told to keep its own
# replacements to the shared libraries (somalloc=nouserintercepts), so that the executable's
# operators stay in force and its blocks, taken from malloc, are still checked. valgrind.supp
# holds the one known false report of this valgrind on Debian 12 (glibc's vectorised wmemcmp).
# The stored form's tests of documents over a megabyte ("...InALargeDocument") are left to the
# other builds (the sanitizer build among them): under valgrind each takes about a second per
# megabyte read, and the same reads of small documents run here. So are the merges' generated
# triples and patches (GeneratedMerges, JsonPatches.Generated...): thousands of merges, minutes
# under valgrind; the hand-made merges and patches run here.
# Usage: scripts/check-memory.sh (builds the default preset first if needed)
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default

# The suites run side by side, each valgrind being one thread (one allocation test alone takes
# most of the time, so cutting the suites finer gains nothing); the reports follow in turn.
suites=(kestrel-tests kestrel-allocation-tests kestrel-thread-tests kestrel-internal-tests)
reports=build/default/memcheck
mkdir -p "$reports"
pids=()
for suite in "${suites[@]}"; do
    valgrind --quiet --error-exitcode=1 --leak-check=full --show-leak-kinds=definite,indirect \
        --errors-for-leak-kinds=definite,indirect --track-origins=yes \
        --soname-synonyms=somalloc=nouserintercepts --suppressions=scripts/valgrind.supp \
        "build/default/tests/$suite" --gtest_brief=1 --gtest_filter='-*InALargeDocument*:GeneratedMerges.*:JsonPatches.Generated*' \
        >"$reports/$suite.log" 2>&1 &
    pids+=($!)
done
status=0
tests=0 skipped=0
for i in "${!suites[@]}"; do
    if wait "${pids[i]}"; then result=clean; else result=FAILED; status=1; fi
    echo "memcheck: ${suites[i]} $result"
    cat "$reports/${suites[i]}.log"
    # A suite that ran no test would be clean for nothing.
    ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$reports/${suites[i]}.log")
    if [ "${ran:-0}" -eq 0 ]; then
        echo "memcheck: ${suites[i]} ran no test" >&2
        status=1
    fi
    # Of those, the skipped ran nothing under valgrind.
    skips=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below:$/\1/p' "$reports/${suites[i]}.log")
    tests=$((tests + ${ran:-0} - ${skips:-0})) skipped=$((skipped + ${skips:-0}))
done
[ "$status" -eq 0 ] || { echo "memcheck: errors or leaks found, or a suite ran no test" >&2; exit 1; }
echo "memcheck: no errors, no leaks"
echo "checked: $tests tests under valgrind, $skipped skipped"
