#!/usr/bin/env bash
# Installs the Debian packages KestrelCore builds with, when any is missing: by default those that
# building the library, its examples and a program that uses it need; with --tests also those of
# the quick suite (`cmake --workflow --preset default`); with --all those of every step of the full
# test run (scripts/test.sh, which passes it).
# Usage: scripts/install-deps.sh [--tests | --all] [extra-package ...]
set -euo pipefail

# The library: Qt 5 Core (private; qtbase5-dev brings the run-time library) and RapidJSON
# (headers only, private), which reads and writes the stored form; CLI11 (headers only) parses
# kestrel-json's options. make serves a consumer's CMake build with the default generator,
# pkg-config one that links through the .pc file.
packages=(cmake ninja-build make g++ pkg-config qtbase5-dev rapidjson-dev libcli11-dev)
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

case ${1:-} in
--tests) packages+=("${tests[@]}"); shift ;;
--all) packages+=("${tests[@]}" "${all[@]}"); shift ;;
esac
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
