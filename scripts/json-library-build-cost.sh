#!/usr/bin/env bash
# What each JSON library Debian offers costs the build (docs/performance.md): for one translation
# unit that parses and writes a small document with it (bench/json-library-units/), the compile
# time with g++ -O2 (the best of three), the object's size, what must be linked, and whether it
# compiles and links for Windows with mingw-w64, given only that library's headers.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh rapidjson-dev libsimdjson-dev nlohmann-json3-dev libboost-json1.81-dev
work=build/json-library-cost
rm -rf "$work"
mkdir -p "$work"
qt=(-I/usr/include/x86_64-linux-gnu/qt5 -I/usr/include/x86_64-linux-gnu/qt5/QtCore -fPIC)
printf 'int main() { return 0; }\n' >"$work/main.cpp"
x86_64-w64-mingw32-g++-posix -c "$work/main.cpp" -o "$work/main.obj"

# The headers each library brings, the only ones the mingw compile is given.
declare -A headers=([rapidjson]=rapidjson [simdjson]=simdjson.h [nlohmann]=nlohmann [boost]=boost [qt]=)
declare -A linked=([rapidjson]="nothing" [simdjson]="-lsimdjson" [nlohmann]="nothing" [boost]="-lboost_json"
    [qt]="Qt Core, already linked")

printf '%-10s %12s %12s  %-24s %s\n' library "compile (s)" "object (KiB)" "links" "mingw-w64"
for library in rapidjson simdjson nlohmann boost qt; do
    unit=bench/json-library-units/$library.cpp
    flags=(-std=c++17 -O2 -Wall -Wextra -Wpedantic -Werror)
    [ "$library" = qt ] && flags+=("${qt[@]}")
    best=
    for _ in 1 2 3; do
        start=$(date +%s.%N)
        g++ "${flags[@]}" -c "$unit" -o "$work/$library.o"
        seconds=$(echo "$(date +%s.%N) - $start" | bc)
        if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc)" = 1 ]; then best=$seconds; fi
    done
    size=$(( $(stat -c %s "$work/$library.o") / 1024 ))

    mingw="no Qt for mingw in Debian (as for the library itself)"
    if [ -n "${headers[$library]}" ]; then
        mkdir -p "$work/include-$library"
        ln -s "/usr/include/${headers[$library]}" "$work/include-$library/"
        extra=()
        # Boost.JSON links no library of its own when one unit includes its sources.
        [ "$library" = boost ] && extra=(-include boost/json/src.hpp)
        if x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -I"$work/include-$library" "${extra[@]}" -c "$unit" \
            -o "$work/$library.obj" 2>"$work/$library-mingw.log"; then
            if x86_64-w64-mingw32-g++-posix "$work/$library.obj" "$work/main.obj" -o "$work/$library.exe" \
                2>>"$work/$library-mingw.log"; then
                mingw="compiles and links${extra:+ (sources included in one unit)}"
            else
                mingw="compiles; does not link: $(grep -c 'undefined reference' "$work/$library-mingw.log") undefined references (no mingw build in Debian)"
            fi
        else
            mingw="does not compile: $(grep -m1 'error' "$work/$library-mingw.log")"
        fi
    fi
    printf '%-10s %12.2f %12d  %-24s %s\n' "$library" "$best" "$size" "${linked[$library]}" "$mingw"
done
