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
for doc in LICENSE docs/stored-form.md schema/kestrel-stored-form.schema.json; do
    test -f "$prefix/share/doc/KestrelCore/$doc" || { echo "share/doc/KestrelCore/$doc not installed" >&2; exit 1; }
done
consumers=0

# find_package_consumer NAME PREFIX COMPILER STANDARD: builds and runs the consumer programs.
find_package_consumer() {
    echo "== find_package(KestrelCore CONFIG REQUIRED): $3, C++$4, $1"
    cmake -S tests/consumer -B "$work/$1-$3-$4" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_COMPILER="$3" -DCMAKE_CXX_STANDARD="$4" \
        -DCMAKE_PREFIX_PATH="$2" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
    cmake --build "$work/$1-$3-$4" >/dev/null
    "$work/$1-$3-$4/kestrel-consumer"
    "$work/$1-$3-$4/kestrel-consumer-host"
    consumers=$((consumers + 2))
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
consumers=$((consumers + 1))

echo "== add_subdirectory(KestrelCore)"
cmake -S tests/consumer -B "$work/subdirectory" -G Ninja -DKESTREL_SOURCE_DIR="$source_dir"
cmake --build "$work/subdirectory"
"$work/subdirectory/kestrel-consumer"
"$work/subdirectory/kestrel-consumer-host"
consumers=$((consumers + 2))

echo "== the Qt 6 build, installed"
cmake --preset qt6 >/dev/null
cmake --build --preset qt6 >/dev/null
cmake --install build/qt6 --prefix "$prefix_qt6" >/dev/null
grep -q '^Libs.private: -lPlinthDevService -lQt6Core$' "$(find "$prefix_qt6" -name KestrelCore.pc)"
grep -q '^set(KestrelCore_QT_MAJOR 6)$' "$(find "$prefix_qt6" -name KestrelCoreConfig.cmake)"
find_package_consumer qt6 "$prefix_qt6" g++ 20

echo "== the README's \"Use it in your project\""
# The n-th block of the section opened by ```$1, as it stands.
readme_block() {
    awk -v fence="\`\`\`$1" -v want="$2" '
        /^## Use it in your project$/ { section = 1; next }
        section && /^## / { exit }
        section && $0 == fence { if (++n == want) { inside = 1; next } }
        inside && /^```$/ { exit }
        inside { print }' README.md
}
project=$(readme_block cmake 1) subdirectory=$(readme_block cmake 2) fetch=$(readme_block cmake 3)
install=$(readme_block sh 1) configure=$(readme_block sh 2) pkgconfig=$(readme_block sh 3)
for block in project subdirectory fetch install configure pkgconfig; do
    [ -n "${!block}" ] || { echo "the README's section has no $block block" >&2; exit 1; }
done
find_line=$(grep -x 'find_package(KestrelCore .*)' <<<"$project") ||
    { echo "the README's project has no find_package line" >&2; exit 1; }
# Its $HOME is a scratch folder, so the install goes where the README says, and nowhere else.
home=$work/readme-home
mkdir -p "$home"
in_readme_home() { (cd "$1" && HOME=$home bash -euo pipefail -c "$2"); }
in_readme_home "$source_dir" "$install" >"$work/readme-install.log" || { cat "$work/readme-install.log"; exit 1; }
# The block runs kestrel-json from the PATH it sets: the one it installed.
[ -x "$home/.local/bin/kestrel-json" ] || { echo "the README's install puts no kestrel-json in ~/.local/bin" >&2; exit 1; }
# readme_project NAME CMAKELISTS: the README's example built by that project, run and compared
# with what the README shows it printing.
readme_project() {
    local folder=$work/readme-$1
    mkdir -p "$folder"
    printf '%s\n' "$2" >"$folder/CMakeLists.txt"
    cp examples/quick_start.cpp "$folder/main.cpp"
    echo "-- $1"
}
run_readme_example() {
    cmake -DREADME="$source_dir/README.md" -DSOURCE="$1/main.cpp" -DPROGRAM="$2" \
        -P examples/CompareWithReadme.cmake
    consumers=$((consumers + 1))
}
readme_project find "$project"
in_readme_home "$work/readme-find" "$configure"
run_readme_example "$work/readme-find" "$work/readme-find/build/my-app"

# The source tree in place of the package: neither GoogleTest, Python nor Google Benchmark may be
# needed then.
no_test_packages=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Doxygen=ON)
readme_project subdirectory "${project/"$find_line"/$subdirectory}"
ln -s "$source_dir" "$work/readme-subdirectory/KestrelCore"
cmake -S "$work/readme-subdirectory" -B "$work/readme-subdirectory/build" -G Ninja --no-warn-unused-cli \
    "${no_test_packages[@]}" >/dev/null
cmake --build "$work/readme-subdirectory/build" >/dev/null
run_readme_example "$work/readme-subdirectory" "$work/readme-subdirectory/build/my-app"

readme_project fetch "${project/"$find_line"/$fetch}"
cmake -S "$work/readme-fetch" -B "$work/readme-fetch/build" -G Ninja --no-warn-unused-cli "${no_test_packages[@]}" \
    -DKESTREL_REPOSITORY="$source_dir" -DFETCHCONTENT_SOURCE_DIR_KESTRELCORE="$source_dir" >/dev/null
cmake --build "$work/readme-fetch/build" >/dev/null
run_readme_example "$work/readme-fetch" "$work/readme-fetch/build/my-app"

# The block runs the program itself, which finds the library by the run path it sets, with no
# LD_LIBRARY_PATH.
unset LD_LIBRARY_PATH
(unset PKG_CONFIG_PATH && in_readme_home "$work/readme-find" "$pkgconfig") >"$work/readme-pkgconfig.log" ||
    { cat "$work/readme-pkgconfig.log"; exit 1; }
run_readme_example "$work/readme-find" "$work/readme-find/my-app"

echo "checked: $consumers consumer programs built and run"
