#!/usr/bin/env bash
# The Windows checks that can run here, with Debian's mingw-w64 cross compiler and the project's
# strict flags, where wchar_t is two bytes (KestrelCore/Library/DllMain.cpp asserts it):
# - every public header compiled alone, as the library's own build sees it (KESTREL_CORE_BUILDING,
#   dllexport) and as a consumer sees it (dllimport);
# - every source of the two libraries that does not include Qt, as its library's build, each
#   record's source exporting its members;
# - the consumer programs, the examples and kestrel-json, as consumers.
# Nothing is linked: Debian has no Qt built for mingw, and MSVC cannot run here.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
work=build/mingw
rm -rf "$work"
mkdir -p "$work"
# RapidJSON is headers only: its folder alone, so that no other Linux header is on the path.
mkdir -p "$work/include"
ln -s "$(dirname "$(find /usr/include -maxdepth 2 -name reader.h -path '*rapidjson*' | head -1)")" \
    "$work/include/rapidjson"

mapfile -t headers < <(find KestrelCore platform/PlinthDevService -name '*.h' -not -path '*/Internal/*' | sort)
mapfile -t sources < <(find KestrelCore platform/PlinthDevService -name '*.cpp' | sort |
    xargs grep -L '^#include <Q')
consumers=(tests/consumer/main.cpp tests/consumer/host.cpp examples/kestrel_example.cpp
    examples/quick_start.cpp tools/kestrel-json/Main.cpp tools/kestrel-json/Document.cpp
    tools/kestrel-json/FormatCommands.cpp)

object() { local path=${1//\//_}; echo "$work/${path%.*}${2:-}.o"; }

# One line per compile: the object, the macro of the library being built (or none), the file.
jobs=()
for header in "${headers[@]}"; do
    unit=$work/${header//\//_}.cpp
    printf '#include <%s>\n' "${header#platform/}" >"$unit"
    jobs+=("$(object "$header" .export)|-DKESTREL_CORE_BUILDING|$unit")
    jobs+=("$(object "$header" .import)||$unit")
done
for source in "${sources[@]}"; do
    building=-DKESTREL_CORE_BUILDING
    [[ $source == platform/* ]] && building=-DPLINTH_BUILDING
    jobs+=("$(object "$source")|$building|$source")
done
for source in "${consumers[@]}"; do
    jobs+=("$(object "$source")||$source")
done

compile() {
    IFS='|' read -r output building input <<<"$1"
    x86_64-w64-mingw32-g++-posix -std=c++17 -Wall -Wextra -Wpedantic -Werror -I. -Iplatform \
        -isystem build/mingw/include \
        ${building:+"$building"} -c "$input" -o "$output" ||
        { echo "mingw: $input ${building:-(consumer)} does not compile"; return 1; }
}
export -f compile
printf '%s\n' "${jobs[@]}" |
    xargs -d '\n' -P "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" -I{} bash -c 'compile "$1"' _ {}

# A record's source exports its members (a .drectve -export: per symbol); the library's frame and
# internal helpers (Library/, and Internal/ of any folder) export nothing of their own.
status=0
for source in "${sources[@]}"; do
    [[ $source == KestrelCore/Library/* || $source == */Internal/* ]] && continue
    exports=$(strings -a "$(object "$source")" | grep -c -- '-export:' || true)
    if [ "$exports" -eq 0 ]; then
        echo "mingw: $source exports nothing"
        status=1
    fi
done
[ "$status" -eq 0 ] || exit 1
echo "mingw: ${#headers[@]} headers alone (exporting and importing), ${#sources[@]} library sources" \
    "and ${#consumers[@]} consumer sources compiled"
