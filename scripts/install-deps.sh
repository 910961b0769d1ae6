#!/usr/bin/env bash
# Installs the Debian packages KestrelCore builds with, when any is missing: by default those that
# building the library, its examples and a program that uses it need; with --tests also those of
# the quick suite (`cmake --workflow --preset default`); with --python those of the Python module
# and its suite (`cmake --workflow --preset python`); with --browser those of the mergetool's
# browser test (scripts/check-mergetool.sh); with --all those of every step of the full test run
# (scripts/test.sh, which passes it).
# Usage: scripts/install-deps.sh [--tests] [--python] [--browser] [--all] [extra-package ...]
set -euo pipefail

# The library: Qt 5 Core (private; qtbase5-dev brings the run-time library) and RapidJSON
# (headers only, private), which reads and writes the stored form; CLI11 (headers only) parses
# kestrel-json's options and Boost.Beast (headers only) serves its mergetool's page: Debian's
# default Boost or its newer 1.81, whichever is there ("a|b": either one will do).
# make serves a consumer's CMake build with the default generator, pkg-config one that links
# through the .pc file.
packages=(cmake ninja-build make g++ pkg-config qtbase5-dev rapidjson-dev libcli11-dev "libboost-dev|libboost1.81-dev")
# The quick suite: GoogleTest, Google Benchmark (the benchmarks are compiled there),
# python3-jsonschema, which checks the documents the suites write against their schema,
# python3-jsonpatch, which applies the JSON Patches they write, and git, which runs kestrel-json
# as a merge driver.
tests=(libgtest-dev libbenchmark-dev python3-jsonschema python3-jsonpatch git)
# The full run: Qt 6 and clang are built with too; mingw-w64 builds Qt Core (from Debian's
# sources, with dpkg-dev, the Qt 6 host tools and Debian's GoogleTest sources) and the suites for
# Windows, which wine64 runs; Doxygen builds the API reference; clang-format checks the layout of
# the files git lists; abigail-tools checks the ABI.
all=(clang qt6-base-dev abigail-tools g++-mingw-w64-x86-64-posix doxygen clang-format git dpkg-dev
    qt6-base-dev-tools googletest wine64 xz-utils)
# The Python module builds with python3-dev and pybind11-dev, is tested with pytest and Hypothesis,
# draws its example's figure with matplotlib and installs with pip (into a virtual environment,
# python3-venv); its stubs are checked with mypy.
python=(python3-dev pybind11-dev python3-pytest python3-hypothesis python3-matplotlib python3-mypy python3-pip
    python3-setuptools python3-wheel python3-venv)

# The mergetool's page is driven in headless Chromium through Selenium.
browser=(chromium chromium-driver python3-selenium)

while [ $# -gt 0 ]; do
    case $1 in
    --tests) packages+=("${tests[@]}") ;;
    --python) packages+=("${python[@]}") ;;
    --browser) packages+=("${browser[@]}") ;;
    --all) packages+=("${tests[@]}" "${python[@]}" "${browser[@]}" "${all[@]}") ;;
    -*) echo "install-deps.sh: unknown option $1 (--tests, --python, --browser, --all)" >&2; exit 2 ;;
    *) packages+=("$1") ;;
    esac
    shift
done

missing=()
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for package in "${packages[@]}"; do
    found=no
    IFS='|' read -r -a choices <<<"$package"
    for choice in "${choices[@]}"; do
        if installed "$choice"; then
            found=yes
            break
        fi
    done
    [ $found = yes ] || missing+=("${choices[0]}")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
