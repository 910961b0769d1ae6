#!/usr/bin/env bash
# Installs the library into a scratch prefix and builds the consumer project in tests/consumer/
# three ways, running what each builds: through the installed CMake package (find_package),
# through the installed pkg-config file, and from the source tree through add_subdirectory.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
work=$source_dir/build/consumer
prefix=$work/prefix

cmake --workflow --preset package
rm -rf "$work"
cmake --install build/package --prefix "$prefix"
test -f "$prefix/share/doc/KestrelCore/LICENSE" || { echo "LICENSE not installed" >&2; exit 1; }

echo "== find_package(KestrelCore CONFIG REQUIRED)"
cmake -S tests/consumer -B "$work/find-package" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
cmake --build "$work/find-package"
"$work/find-package/kestrel-consumer"
"$work/find-package/kestrel-consumer-host"

echo "== pkg-config KestrelCore"
pc_file=$(find "$prefix" -name KestrelCore.pc)
export PKG_CONFIG_PATH=${pc_file%/*}
libdir=$(pkg-config --variable=libdir KestrelCore)
# shellcheck disable=SC2046 # the flags are meant to split into words
"${CXX:-c++}" -std=c++17 -Wall -Wextra -Wpedantic -Werror -o "$work/kestrel-consumer-pc" \
    tests/consumer/main.cpp $(pkg-config --cflags --libs KestrelCore) -Wl,-rpath,"$libdir"
"$work/kestrel-consumer-pc"

echo "== add_subdirectory(KestrelCore)"
cmake -S tests/consumer -B "$work/subdirectory" -G Ninja -DKESTREL_SOURCE_DIR="$source_dir"
cmake --build "$work/subdirectory"
"$work/subdirectory/kestrel-consumer"
"$work/subdirectory/kestrel-consumer-host"
