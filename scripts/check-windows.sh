#!/usr/bin/env bash
# Builds the library, the examples and every suite for 64-bit Windows against Qt Core of the given
# major (built for mingw-w64 by scripts/build-windows-qt.sh, cached), with warnings as errors, and
# runs the whole suite under wine64 through CTest; then installs the library and builds and runs
# the consumer project against the installed tree. For Qt 6 it also configures as the recipe of
# docs/platforms.md for building by hand says.
#
# Usage: scripts/check-windows.sh 5|6
#
# Each run starts a wine prefix of its own under build/windows-qt<major>/, initialised once, with
# one wine server kept up for the whole run and stopped at its end. No display is needed. Every
# program runs through scripts/wine-run.sh, which starts again a process that wine never started,
# and only such a one; the starts made again, by it and by the suites themselves, are counted in
# the last lines.
set -euo pipefail
cd "$(dirname "$0")/.."

major=${1:-}
if [[ $major != [56] ]]; then
    echo "Usage: $0 5|6" >&2
    exit 2
fi
say() { echo "check-windows (Qt $major): $*"; }

scripts/install-deps.sh --all
prefix=$(scripts/build-windows-qt.sh "$major")

work=$PWD/build/windows-qt$major
rm -rf "$work"
mkdir -p "$work"
toolchain=$PWD/cmake/toolchains/mingw-w64-x86_64.cmake
wine=/usr/lib/wine/wine64
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# Wine's view of a host folder: drive Z: is the host's root.
windows_path() { local path=${1//\//\\}; echo "Z:$path"; }

# Qt's DLLs and mingw's runtime DLLs (libstdc++, libgcc, winpthread) found through WINEPATH.
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
winpthread=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
runtime="$(windows_path "$prefix/qt/bin");$(windows_path "$gcc_runtime");$(windows_path "$winpthread")"
# The build's own DLLs are beside no test program: their folders come first.
export WINEPATH="$(windows_path "$work/build");$(windows_path "$work/build/platform/PlinthDevService");$runtime"
# wine's messages off, but for the errors of its "virtual" channel: the one a start that failed
# leaves (scripts/wine-run.sh).
export WINEPREFIX=$work/wine WINEARCH=win64 WINEDEBUG=-all,err+virtual
# No Mono or Gecko installer, no display.
export WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
wineserver=/usr/lib/wine/wineserver
run=$PWD/scripts/wine-run.sh
export KESTREL_WINE=$wine KESTREL_WINE_NOT_STARTED=$work/not-started.log

stop_wine() { WINEPREFIX=$work/wine "$wineserver" -k 2>/dev/null || true; }
trap stop_wine EXIT
say "initialising the wine prefix $WINEPREFIX"
mkdir -p "$WINEPREFIX"
"$wineserver" -p
"$wine" wineboot --init >"$work/wineboot.log" 2>&1 ||
    { cat "$work/wineboot.log"; say "wineboot failed"; exit 1; }

# RapidJSON and CLI11 are headers only: their folders alone, so that no other Linux header is on
# the path.
mkdir -p "$work/include"
ln -s "$(dirname "$(find /usr/include -maxdepth 2 -name reader.h -path '*rapidjson*' | head -1)")" \
    "$work/include/rapidjson"
ln -s /usr/include/CLI "$work/include/CLI"
ln -s /usr/include/boost "$work/include/boost"

say "building against $prefix/qt"
cmake -G Ninja -S . -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DKESTREL_RAPIDJSON_INCLUDE_DIR="$work/include" -DKESTREL_CLI11_INCLUDE_DIR="$work/include" \
    -DKESTREL_BOOST_INCLUDE_DIR="$work/include" \
    -DCMAKE_PREFIX_PATH="$prefix/qt;$prefix/gtest" -DCMAKE_CROSSCOMPILING_EMULATOR="$run" \
    -DCMAKE_BUILD_TYPE=Debug -DKESTREL_QT_MAJOR="$major" -DKESTREL_WERROR=ON \
    -DCMAKE_INSTALL_PREFIX="$work/prefix" >"$work/configure.log" ||
    { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" --parallel "$jobs"

# The runner first, against starts failed on purpose (tests/Support/wine-start-failure.c): a start
# that wine failed is made again and counted, up to five starts; a program that ran and failed
# (kestrel-json diff of two documents that differ: status 1) is not run again.
say "checking scripts/wine-run.sh against starts failed on purpose"
gcc -shared -fPIC -Wall -Wextra -Werror -o "$work/wine-start-failure.so" tests/Support/wine-start-failure.c
kestrel_json=$(find "$work/build" -name kestrel-json.exe | head -n 1)
golden=tests/Storage/golden legends=tests/Tools/kestrel-json
# runner_check FAILING_STARTS STATUS NOT_STARTED ARGUMENT...: kestrel-json run with its first
# FAILING_STARTS starts failed must end with STATUS, having counted NOT_STARTED starts made again.
runner_check() {
    local failing=$1 expected=$2 counted=$3 status=0
    shift 3
    echo "$failing" >"$work/start-failures"
    : >"$work/runner-not-started.log"
    KESTREL_WINE_NOT_STARTED=$work/runner-not-started.log KESTREL_WINE_START_FAILURES=$work/start-failures \
        LD_PRELOAD=$work/wine-start-failure.so "$run" "$kestrel_json" "$@" >"$work/runner-check.log" 2>&1 ||
        status=$?
    if [ "$status" -ne "$expected" ] || [ "$(wc -l <"$work/runner-not-started.log")" -ne "$counted" ]; then
        cat "$work/runner-check.log" "$work/runner-not-started.log"
        say "scripts/wine-run.sh with $failing starts failed: status $status, expected $expected," \
            "$(wc -l <"$work/runner-not-started.log") starts counted, expected $counted"
        exit 1
    fi
}
runner_check 0 0 0 check "$golden/ILegend.json"
runner_check 2 0 2 check "$golden/ILegend.json"
runner_check 5 1 5 check "$golden/ILegend.json"
runner_check 0 1 0 diff "$legends/legend-compact.json" "$legends/legend-other.json"
runner_check 1 1 1 diff "$legends/legend-compact.json" "$legends/legend-other.json"
[ -s "$work/runner-check.log" ] || { say "the diff that failed printed nothing"; exit 1; }

# Every program starts under wine; the thread suite starts 600 fresh processes, which on two busy
# cores takes minutes: the timeout only stops a hang.
say "running the suites under wine64"
: >"$KESTREL_WINE_NOT_STARTED"
ctest --test-dir "$work/build" --output-on-failure -j "$jobs" --timeout 1200 --no-tests=error
# The starts that wine failed and that were made again: CTest's and the commands' through
# scripts/wine-run.sh, and the fresh processes that the suites start themselves (the runner's own
# tests fail some of those on purpose, and say so).
restarted=$(grep -c 'started again' "$KESTREL_WINE_NOT_STARTED" || true)
children=$(grep '^\[ NOT STARTED \]' "$work/build/Testing/Temporary/LastTest.log" | grep -c -v 'as the test asked$' || true)
cat "$KESTREL_WINE_NOT_STARTED"
say "starts that wine failed, made again: $restarted of test programs and commands, $children of fresh processes"

say "installing and building the consumer project against the installed tree"
cmake --install "$work/build" >/dev/null
for file in bin/libKestrelCore.dll bin/libPlinthDevService.dll lib/libKestrelCore.dll.a \
    lib/libPlinthDevService.dll.a lib/cmake/KestrelCore/KestrelCoreConfig.cmake \
    lib/pkgconfig/KestrelCore.pc; do
    [ -f "$work/prefix/$file" ] || { say "$file is not installed"; ls -R "$work/prefix"; exit 1; }
done
cmake -G Ninja -S tests/consumer -B "$work/consumer" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    -DCMAKE_BUILD_TYPE=Release >"$work/consumer-configure.log" ||
    { cat "$work/consumer-configure.log"; exit 1; }
cmake --build "$work/consumer" --parallel "$jobs"
# The installed DLLs only, not the build's.
WINEPATH="$(windows_path "$work/prefix/bin");$runtime"
"$run" "$work/consumer/kestrel-consumer.exe"
"$run" "$work/consumer/kestrel-consumer-host.exe"
# The recipe of docs/platforms.md for building by hand, for Qt 6: its lines as they stand there, run
# into a folder of their own, must configure.
if [ "$major" = 6 ]; then
    say "configuring as docs/platforms.md says to by hand"
    recipe=$(awk '/The same by hand/ { found = 1 } found && /^```sh$/ { inside = 1; next }
        inside && /^```$/ { exit } inside { print }' docs/platforms.md)
    [ -n "$recipe" ] || { say "docs/platforms.md has no recipe for building by hand"; exit 1; }
    bash -euo pipefail -c "${recipe//build\/win/build/windows-qt$major/recipe}" >"$work/recipe.log" 2>&1 ||
        { cat "$work/recipe.log"; say "the recipe of docs/platforms.md fails"; exit 1; }
fi
restarted=$(grep -c 'started again' "$KESTREL_WINE_NOT_STARTED" || true)
say "passed"
echo "step note: starts wine failed, made again: $restarted of programs, $children of the suites' fresh processes"
