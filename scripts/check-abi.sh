#!/usr/bin/env bash
# Compares the ABI of a fresh build of the package preset with the baseline under abi/ and fails on
# any difference abidiff reports: a removed or added symbol, a changed signature, layout or SONAME.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/abi-common.sh

abi_build
current=build/package/abi
mkdir -p "$current"
status=0
for ((i = 0; i < ${#abi_libraries[@]}; i += 2)); do
    baseline=${abi_libraries[i + 1]}
    fresh=$current/${baseline##*/}
    abi_dump "${abi_libraries[i]}" "$fresh"
    if abidiff --no-show-locs "$baseline" "$fresh"; then
        echo "ABI of ${abi_libraries[i]##*/} matches $baseline"
    else
        echo "ABI of ${abi_libraries[i]##*/} differs from $baseline (abidiff exit status $?)"
        status=1
    fi
done
if [ "$status" -ne 0 ]; then
    cat <<'MESSAGE'
The exported interface changed. If the change is deliberate, bump the version as README.md
("Versions and the ABI baseline") says, run scripts/update-abi.sh and commit abi/ with the change.
MESSAGE
fi
exit "$status"
