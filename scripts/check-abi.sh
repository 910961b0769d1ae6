#!/usr/bin/env bash
# Compares the ABI of fresh builds of the package preset (Qt 5) and the qt6 preset with the one
# baseline under abi/ and fails on any difference abidiff reports: a removed or added symbol, a
# changed signature, layout or SONAME.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/abi-common.sh

status=0
compared=0
for preset in package qt6; do
    abi_build "$preset"
    current=build/$preset/abi
    mkdir -p "$current"
    for ((i = 0; i < ${#abi_libraries[@]}; i += 2)); do
        library=build/$preset/${abi_libraries[i]}
        baseline=${abi_libraries[i + 1]}
        fresh=$current/${baseline##*/}
        abi_dump "$library" "$fresh"
        compared=$((compared + 1))
        if abidiff --no-show-locs "$baseline" "$fresh"; then
            echo "ABI of ${library##*/} ($preset) matches $baseline"
        else
            echo "ABI of ${library##*/} ($preset) differs from $baseline (abidiff exit status $?)"
            status=1
        fi
    done
done
if [ "$status" -ne 0 ]; then
    cat <<'MESSAGE'
The exported interface changed. If the change is deliberate, bump the version as docs/abi.md
says, run scripts/update-abi.sh and commit abi/ with the change.
MESSAGE
fi
echo "checked: $compared libraries against the baseline"
exit "$status"
