#!/usr/bin/env bash
# Installs the Debian packages KestrelCore builds with, when any is missing.
# Usage: scripts/install-deps.sh [extra-package ...]
set -euo pipefail

# Both Qt majors and both compilers are built with; mingw-w64 builds Qt Core (from Debian's
# sources, with dpkg-dev, the Qt 6 host tools and Debian's GoogleTest sources) and the suites for
# Windows, which wine64 runs; Doxygen builds the API reference; clang-format checks the layout;
# RapidJSON (headers only, private) reads and writes the stored form, python3-jsonschema checks it
# against its schema.
packages=(cmake ninja-build g++ clang pkg-config qtbase5-dev qt6-base-dev libgtest-dev
    libbenchmark-dev abigail-tools g++-mingw-w64-x86-64-posix doxygen
    clang-format dpkg-dev qt6-base-dev-tools googletest wine64 make xz-utils rapidjson-dev
    python3-jsonschema "$@")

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
