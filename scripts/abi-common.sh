# Shared by scripts/update-abi.sh and scripts/check-abi.sh (sourced from the repository root).
# The ABI is read from the package preset's build: RelWithDebInfo, so it is the optimised library
# users get, with the debug info abidw needs, and source paths mapped away so the output does not
# depend on where the tree is checked out. The qt6 preset builds the library the same way against
# Qt 6, which the exported interface does not involve: its ABI is checked against the same baseline.

# Each library: the built file under a preset's build folder, then its description under abi/.
abi_libraries=(
    libKestrelCore.so abi/KestrelCore.abi
    platform/PlinthDevService/libPlinthDevService.so abi/PlinthDevService.abi
)

# abi_build PRESET: builds the libraries of PRESET (the build folder of an earlier run is reused).
abi_build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1"
}

# abi_dump LIBRARY OUTPUT: writes the ABI description of LIBRARY to OUTPUT, without paths, source
# locations or imported symbols, with type ids that stay stable as types are added.
abi_dump() {
    abidw --no-corpus-path --no-comp-dir-path --no-show-locs --drop-undefined-syms \
        --type-id-style hash --suppressions abi/suppressions.abignore --out-file "$2" "$1"
}
