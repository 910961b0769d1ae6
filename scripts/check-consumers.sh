#!/usr/bin/env bash
# Installs the library into a scratch prefix and builds the consumer project in tests/consumer/
# three ways, running what each builds: through the installed CMake package (find_package), as
# C++17 and C++20 with g++ and clang++, every installed header compiled alone each time; through
# the installed pkg-config file; and from the source tree through add_subdirectory. Then installs
# the Qt 6 build (preset qt6) and builds and runs the package's consumer against it.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
work=$source_dir/build/consumer
prefix=$work/prefix
prefix_qt6=$work/prefix-qt6

cmake --workflow --preset package
rm -rf "$work"
cmake --install build/package --prefix "$prefix"
test -f "$prefix/share/doc/KestrelCore/LICENSE" || { echo "LICENSE not installed" >&2; exit 1; }

# find_package_consumer NAME PREFIX COMPILER STANDARD: builds and runs the consumer programs.
find_package_consumer() {
    echo "== find_package(KestrelCore CONFIG REQUIRED): $3, C++$4, $1"
    cmake -S tests/consumer -B "$work/$1-$3-$4" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_COMPILER="$3" -DCMAKE_CXX_STANDARD="$4" \
        -DCMAKE_PREFIX_PATH="$2" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
    cmake --build "$work/$1-$3-$4" >/dev/null
    "$work/$1-$3-$4/kestrel-consumer"
    "$work/$1-$3-$4/kestrel-consumer-host"
}
for compiler in g++ clang++; do
    for standard in 17 20; do
        find_package_consumer qt5 "$prefix" "$compiler" "$standard"
    done
done

echo "== pkg-config KestrelCore"
pc_file=$(find "$prefix" -name KestrelCore.pc)
export PKG_CONFIG_PATH=${pc_file%/*}
libdir=$(pkg-config --variable=libdir KestrelCore)
# shellcheck disable=SC2046 # the flags are meant to split into words
"${CXX:-c++}" -std=c++17 -Wall -Wextra -Wpedantic -Werror -o "$work/kestrel-consumer-pc" \
    -DKESTREL_EXPECTED_VERSION="\"$(pkg-config --modversion KestrelCore)\"" \
    tests/consumer/main.cpp $(pkg-config --cflags --libs KestrelCore) -Wl,-rpath,"$libdir"
"$work/kestrel-consumer-pc"

echo "== add_subdirectory(KestrelCore)"
cmake -S tests/consumer -B "$work/subdirectory" -G Ninja -DKESTREL_SOURCE_DIR="$source_dir"
cmake --build "$work/subdirectory"
"$work/subdirectory/kestrel-consumer"
"$work/subdirectory/kestrel-consumer-host"

echo "== the Qt 6 build, installed"
cmake --preset qt6 >/dev/null
cmake --build --preset qt6 >/dev/null
cmake --install build/qt6 --prefix "$prefix_qt6" >/dev/null
grep -q '^Libs.private: -lPlinthDevService -lQt6Core$' "$(find "$prefix_qt6" -name KestrelCore.pc)"
grep -q '^set(KestrelCore_QT_MAJOR 6)$' "$(find "$prefix_qt6" -name KestrelCoreConfig.cmake)"
find_package_consumer qt6 "$prefix_qt6" g++ 20
