#!/usr/bin/env bash
# Builds Qt Core (major 5 or 6) and GoogleTest for 64-bit Windows with Debian's mingw-w64, from
# Debian's own source packages, and prints the folder they are installed in (qt/ and gtest/ below
# it). The sources are fetched with `apt-get source` through a private source list made from the
# machine's apt sources in a scratch folder: the machine's apt configuration is left as it is.
#
# Usage: scripts/build-windows-qt.sh 5|6
#
# What is built is cached, keyed by the Qt version (the one the host's Qt development package
# has, whose tools Qt 6's cross build uses), the GoogleTest version and the content of this script
# and of the toolchain file; a second run only prints the folder. The cache lives in
# $KESTREL_WINDOWS_CACHE, by default ${XDG_CACHE_HOME:-~/.cache}/kestrelcore-windows. Each step
# logs to logs/ in the build's folder, and a failure names the log.
set -euo pipefail
cd "$(dirname "$0")/.."

major=${1:-}
case $major in
    5) source_package=qtbase-opensource-src host_package=qtbase5-dev ;;
    6) source_package=qt6-base host_package=qt6-base-dev ;;
    *)
        echo "Usage: $0 5|6" >&2
        exit 2
        ;;
esac

say() { echo "build-windows-qt: $*" >&2; }

toolchain=$PWD/cmake/toolchains/mingw-w64-x86_64.cmake
qt_version=$(dpkg-query -W -f='${source:Version}' "$host_package")
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
hash=$(cat "$0" "$toolchain" | sha256sum | cut -c1-12)
cache=${KESTREL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kestrelcore-windows}
folder=$cache/qt$major-${qt_version//[^A-Za-z0-9.+-]/_}-gtest-$gtest_version-$hash

if [ -f "$folder/complete" ]; then
    echo "$folder"
    exit 0
fi

mkdir -p "$cache"
exec 9>"$folder.lock"
flock 9
if [ -f "$folder/complete" ]; then
    echo "$folder"
    exit 0
fi

rm -rf "$folder"
work=$folder/work
logs=$folder/logs
mkdir -p "$work" "$logs"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
started=$SECONDS

# Runs one long step with its output in logs/<name>.log; a failure names the log and shows its end.
step() {
    local name=$1 log=$logs/$1.log
    shift
    say "$name (log: $log)"
    if ! "$@" >"$log" 2>&1; then
        tail -n 30 "$log" >&2
        say "$name failed; the whole log is $log"
        exit 1
    fi
}

# The private source list: every deb entry of the machine's sources as a deb-src entry.
private_apt() {
    apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/apt" \
        -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" "$@"
}
fetch() {
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/download"
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && sed -E 's/^Types:.*\<deb\>.*$/Types: deb-src/' "$file" \
            >"$work/apt/$(basename "$file")"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && sed -nE 's/^deb(\s)/deb-src\1/p' "$file" \
            >"$work/apt/$(basename "$file" .list).list"
    done
    private_apt update
    (cd "$work/download" && private_apt source --download-only "$source_package=$qt_version")
}
unpack() {
    dpkg-source --no-check -x "$work"/download/*.dsc "$work/qt-source"
}

# The mingw compilers under the names Qt 5's win32-g++ spec calls (CROSS_COMPILE + gcc), so that
# the POSIX thread model is used whatever the system's alternatives say.
compiler_links() {
    mkdir -p "$work/bin"
    local tool
    for tool in gcc g++; do
        ln -sf "$(command -v x86_64-w64-mingw32-$tool-posix)" "$work/bin/x86_64-w64-mingw32-$tool"
    done
}

# Only Qt Core: the other modules, the optional libraries and the tools are switched off; the
# third-party code Qt Core needs (PCRE2, zlib, double-conversion) is Qt's bundled copy.
configure_qt6() {
    cmake -G Ninja -S "$work/qt-source" -B "$work/qt-build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -dumpmachine)/cmake" \
        -DCMAKE_INSTALL_PREFIX="$folder/qt" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DQT_GENERATE_SBOM=OFF -DQT_FEATURE_gui=OFF -DQT_FEATURE_widgets=OFF \
        -DQT_FEATURE_network=OFF -DQT_FEATURE_sql=OFF -DQT_FEATURE_xml=OFF -DQT_FEATURE_dbus=OFF \
        -DQT_FEATURE_icu=OFF -DQT_FEATURE_openssl=OFF -DQT_FEATURE_concurrent=OFF \
        -DQT_FEATURE_testlib=OFF -DQT_FEATURE_printsupport=OFF -DQT_FEATURE_opengl=OFF \
        -DQT_FEATURE_vulkan=OFF -DQT_FEATURE_glib=OFF -DQT_FEATURE_zstd=OFF \
        -DQT_FEATURE_system_pcre2=OFF -DQT_FEATURE_system_zlib=OFF \
        -DQT_FEATURE_system_doubleconversion=OFF -DQT_FEATURE_sql_sqlite=OFF
}
configure_qt5() {
    mkdir -p "$work/qt-build"
    # MAKEFLAGS: configure builds qmake first, on all the cores asked for.
    (cd "$work/qt-build" && PATH=$work/bin:$PATH MAKEFLAGS=-j$jobs "$work/qt-source/configure" \
        -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- \
        -prefix "$folder/qt" -opensource -confirm-license -release -shared \
        -nomake examples -nomake tests -no-compile-examples \
        -no-gui -no-widgets -no-dbus -no-icu -no-openssl -no-opengl -no-glib -no-zstd \
        -no-feature-network -no-feature-sql -no-feature-xml -no-feature-testlib \
        -no-feature-concurrent -qt-pcre -qt-zlib -no-pch)
}
build_qt6() { cmake --build "$work/qt-build" --parallel "$jobs"; }
install_qt6() { cmake --install "$work/qt-build"; }
build_qt5() { PATH=$work/bin:$PATH make -C "$work/qt-build" -j"$jobs"; }
install_qt5() { PATH=$work/bin:$PATH make -C "$work/qt-build" install; }

# GoogleTest from the sources Debian's googletest package installs; GoogleMock is not used.
build_gtest() {
    cmake -G Ninja -S /usr/src/googletest -B "$work/gtest-build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$folder/gtest" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF &&
        cmake --build "$work/gtest-build" --parallel "$jobs" &&
        cmake --install "$work/gtest-build"
}

say "building Qt $qt_version Core and GoogleTest $gtest_version for Windows in $folder"
step fetch fetch
step unpack unpack
compiler_links
step configure "configure_qt$major"
step build "build_qt$major"
step install "install_qt$major"
step gtest build_gtest
rm -rf "$work"
touch "$folder/complete"
say "done in $((SECONDS - started)) s"
echo "$folder"
