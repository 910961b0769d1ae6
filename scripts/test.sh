#!/usr/bin/env bash
# The full test command, what CI runs: every check of the project as a named step. Each step
# builds what it needs itself and writes its own log under build/test-logs/; steps that do not
# share a build folder run side by side, and a failed step never stops the others. The run ends
# with a table of every step run (result, seconds, log, what it checked) and fails when any step
# failed. A step that passes must say what it checked, with a count that is not zero: the tests of
# its CTest runs that ran (the skipped ones are given beside, and a pytest suite counts as its
# cases), or a last line "checked: N what" of its own; a step that says neither fails. A line
# "step note: TEXT" of a step's log is added to what it checked (the Windows steps say so how many
# starts wine failed and that were made again).
#
# Usage: scripts/test.sh [--jobs N] [STEP ...]   runs the steps named, all of them by default
#        scripts/test.sh --list                  prints every step with what it checks
#
# --jobs N (or KESTREL_TEST_JOBS) is the number of steps run at once; the default is a third of
# the cores, at least 1. Each step builds with CMAKE_BUILD_PARALLEL_LEVEL jobs (by default twice
# the cores shared out among the steps at once), and CTest runs a preset's tests 8 at a time
# (CMakePresets.json).
set -euo pipefail
cd "$(dirname "$0")/.."

# The steps, one line each: name | after | command | what it checks. They start in this order as
# slots free up, so a long step, or the head of a long chain, goes near the top. "after" names the
# steps (separated by blanks) that must have finished before this one starts, because it uses a
# build folder of theirs; a step runs whether they passed or not. A new check is one more line
# here (and its packages, if it needs any, in `packages` below).
read -r -d '' steps_table <<'STEPS' || true
windows-qt5 |         | scripts/check-windows.sh 5         | Qt 5 Core built for mingw-w64 (cached), every suite and the consumer run under wine64
windows-qt6 |         | scripts/check-windows.sh 6         | the same against Qt 6 Core
format    |           | scripts/check-format.sh            | the layout of every C++ file against .clang-format
qt6       |           | cmake --workflow --preset qt6      | the suites against Qt 6, the library built as the package is
default   |           | cmake --workflow --preset default  | the suites, GCC and Qt 5 (Debug); the examples and benchmarks compiled
python    |           | cmake --workflow --preset python   | the Python module against /usr/bin/python3: its pytest and Hypothesis suite, stubs, plot example
consumers | qt6       | scripts/check-consumers.sh         | tests/consumer built on the installed package and by add_subdirectory
abi       | consumers | scripts/check-abi.sh               | the ABI of the Qt 5 and Qt 6 builds against the baseline under abi/
memcheck  | default   | scripts/check-memory.sh            | the default build's suites under valgrind: no memory errors, no leaks
sanitize  |           | cmake --workflow --preset sanitize | the suites under AddressSanitizer and UndefinedBehaviorSanitizer
tsan      |           | cmake --workflow --preset tsan     | the suites under ThreadSanitizer
fuzz      |           | scripts/check-fuzz.sh              | each libFuzzer target for a minute from its seed corpus, all at once
clang     |           | cmake --workflow --preset clang    | the suites compiled by clang++
docs      |           | scripts/check-docs.sh              | the API reference, any Doxygen warning an error, installed
mergetool | default   | scripts/check-mergetool.sh         | kestrel-json mergetool's page driven in headless Chromium through Selenium
STEPS
# Packages that steps need beyond those of scripts/install-deps.sh --all, installed once before any
# starts (two package installs cannot run at once).
packages=(valgrind libclang-rt-14-dev)

logs=build/test-logs

names=() after=() commands=() descriptions=()
while IFS='|' read -r name deps command description; do
    name=$(echo $name)
    [ -n "$name" ] || continue
    names+=("$name")
    after+=("$(echo $deps)")
    commands+=("$(echo "$command" | sed 's/^ *//; s/ *$//')")
    descriptions+=("$(echo "$description" | sed 's/^ *//; s/ *$//')")
done <<<"$steps_table"

index_of() {
    local i
    for i in "${!names[@]}"; do
        [ "${names[i]}" = "$1" ] && { echo "$i"; return 0; }
    done
    return 1
}

usage() {
    echo "Usage: scripts/test.sh [--jobs N] [STEP ...]   (scripts/test.sh --list names the steps)" >&2
    exit 2
}

cores=$(nproc)
at_once=${KESTREL_TEST_JOBS:-}
selected=()
while [ $# -gt 0 ]; do
    case $1 in
    --list)
        for i in "${!names[@]}"; do
            printf '%-10s %s%s\n' "${names[i]}" "${descriptions[i]}" "${after[i]:+ (after ${after[i]})}"
        done
        exit 0
        ;;
    --jobs) [ $# -ge 2 ] || usage; at_once=$2; shift 2 ;;
    --jobs=*) at_once=${1#--jobs=}; shift ;;
    -h | --help) usage ;;
    -*) echo "Unknown option $1" >&2; usage ;;
    *)
        i=$(index_of "$1") || { echo "No step named '$1'; scripts/test.sh --list names them" >&2; exit 2; }
        [[ " ${selected[*]} " == *" $i "* ]] || selected+=("$i")
        shift
        ;;
    esac
done
[ ${#selected[@]} -gt 0 ] || selected=("${!names[@]}")
# On a few cores, steps side by side only slow each other down (measured on two: a tenth slower
# than one at a time), so a step has at least three cores to itself.
if [ -z "$at_once" ]; then
    at_once=$((cores / 3))
    [ "$at_once" -ge 1 ] || at_once=1
fi
[[ $at_once =~ ^[1-9][0-9]*$ ]] || { echo "--jobs takes a number of steps, not '$at_once'" >&2; exit 2; }
[ "$at_once" -le ${#selected[@]} ] || at_once=${#selected[@]}
# Steps side by side have phases that leave cores idle (configuring, linking, tests, valgrind),
# so together they may ask for up to twice the cores; a step alone asks for all of them.
if [ -z "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
    CMAKE_BUILD_PARALLEL_LEVEL=$(((2 * cores + at_once - 1) / at_once))
    [ "$CMAKE_BUILD_PARALLEL_LEVEL" -le "$cores" ] || CMAKE_BUILD_PARALLEL_LEVEL=$cores
    [ "$CMAKE_BUILD_PARALLEL_LEVEL" -ge 2 ] || CMAKE_BUILD_PARALLEL_LEVEL=2
fi
export CMAKE_BUILD_PARALLEL_LEVEL

scripts/install-deps.sh --all "${packages[@]}"
mkdir -p "$logs"

# State of each selected step: waiting, running, passed or failed.
declare -A state=() pid_step=() started=() seconds=() checked=()
for i in "${selected[@]}"; do
    state[$i]=waiting
done

now() { echo "${EPOCHREALTIME/./}"; } # microseconds
run_start=$(now)
elapsed() { echo $((($(now) - run_start + 500000) / 1000000)); }

# What a step's log says it checked: its last line "checked: N what", or else the tests of its
# CTest runs that ran ("... tests failed out of N", less those listed as skipped), added up, with the
# skipped ones beside; a CTest test that ran a pytest suite counts as its cases (the pytest summary
# line, "N passed, M skipped in S s", in the test's output: the step's test preset shows it). Empty
# when it says neither. Each line "step note: TEXT" of the log follows, after "; ".
checked_of() {
    local line counts notes
    line=$(grep -E '^checked: [0-9]+ ' "$1" | tail -n 1) || true
    if [ -n "$line" ]; then
        counts=${line#checked: }
    else
        counts=$(awk '
            / tests failed out of [0-9]+$/ { total += $NF }
            /^[ \t]+[0-9]+ - .* \(Skipped\)$/ { skipped_tests++ }
            # pytest -q summary, as CTest shows a test output: "N: 712 passed, 3 skipped in 4.56s".
            /^[0-9]+: (=+ )?[0-9]+ [a-z]+(, [0-9]+ [a-z]+)* in [0-9.]+s( \([0-9:]+\))?( =+)?$/ {
                suites++
                for (i = 2; i <= NF; i++) {
                    word = $(i + 1); sub(/,$/, "", word)
                    if ($i !~ /^[0-9]+$/) continue
                    if (word == "skipped") skipped_cases += $i
                    else if (word ~ /^(passed|failed|xfailed|xpassed|errors?)$/) cases += $i
                }
            }
            END {
                if (total == 0) exit
                tests = total - skipped_tests - suites
                tests = tests (tests == 1 ? " test" : " tests")
                if (suites > 0) tests = cases (cases == 1 ? " pytest case" : " pytest cases") " and " tests
                printf "%s, %d skipped\n", tests, skipped_tests + skipped_cases
            }' "$1")
    fi
    notes=$(awk '/^step note: / { sub(/^step note: /, ""); printf "%s%s", (n++ ? "; " : ""), $0 }' "$1")
    [ -z "$counts" ] || echo "$counts${notes:+; $notes}"
}

# True when every step that step $1 runs after has finished or is not part of this run.
ready() {
    local dep j
    for dep in ${after[$1]}; do
        j=$(index_of "$dep")
        case ${state[$j]:-} in
        waiting | running) return 1 ;;
        esac
    done
}

start() {
    local i=$1 log=$logs/${names[$1]}.log
    {
        echo "# scripts/test.sh step ${names[i]}: ${commands[i]}"
        echo "# started $(date -u '+%F %T') UTC, CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL"
    } >"$log"
    # Its own process group, so that an interrupted run can stop the whole step.
    setsid bash -c "${commands[i]}" >>"$log" 2>&1 </dev/null &
    pid_step[$!]=$i
    started[$i]=$(now)
    state[$i]=running
    printf '[%4d s] %-10s started\n' "$(elapsed)" "${names[i]}"
}

stop_all() {
    local pid
    for pid in "${!pid_step[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null || true
    done
    echo "Interrupted; the logs are under $logs/" >&2
    exit 130
}
trap stop_all INT TERM

running=0
while :; do
    for i in "${selected[@]}"; do
        [ "$running" -lt "$at_once" ] || break
        if [ "${state[$i]}" = waiting ] && ready "$i"; then
            start "$i"
            running=$((running + 1))
        fi
    done
    [ "$running" -gt 0 ] || break
    status=0
    wait -n -p finished "${!pid_step[@]}" || status=$?
    i=${pid_step[$finished]}
    unset "pid_step[$finished]"
    running=$((running - 1))
    seconds[$i]=$((($(now) - started[$i] + 500000) / 1000000))
    checked[$i]=$(checked_of "$logs/${names[i]}.log")
    if [ "$status" -ne 0 ]; then
        state[$i]=failed
    elif [ -z "${checked[$i]}" ] || [[ ${checked[$i]} == 0\ * ]]; then
        # A step that passed having checked nothing has not shown anything.
        state[$i]=failed
        checked[$i]="nothing"
        echo "# scripts/test.sh: the step passed but says it checked nothing" >>"$logs/${names[i]}.log"
    else
        state[$i]=passed
    fi
    printf '[%4d s] %-10s %s in %d s, checked %s\n' "$(elapsed)" "${names[i]}" "${state[$i]}" "${seconds[$i]}" \
        "${checked[$i]:-nothing}"
done
total=$(elapsed)

# The end of each failed step's log, then the table (also kept as $logs/summary.txt).
failed=0
for i in "${selected[@]}"; do
    [ "${state[$i]}" = failed ] || continue
    failed=$((failed + 1))
    echo
    echo "==== ${names[i]} failed; the end of $logs/${names[i]}.log:"
    tail -n 40 "$logs/${names[i]}.log"
done
{
    echo
    printf '%-11s  %-6s  %7s  %-31s  %s\n' step result seconds log checked
    for i in "${selected[@]}"; do
        printf '%-11s  %-6s  %7d  %-31s  %s\n' "${names[i]}" "${state[$i]}" "${seconds[$i]}" \
            "$logs/${names[i]}.log" "${checked[$i]:-nothing}"
    done
    printf '%-11s  %-6s  %7d  (steps: %d, at most %d at once, on %d cores)\n' total \
        "$([ "$failed" -eq 0 ] && echo passed || echo failed)" "$total" "${#selected[@]}" "$at_once" "$cores"
} | tee "$logs/summary.txt"
[ "$failed" -eq 0 ]
