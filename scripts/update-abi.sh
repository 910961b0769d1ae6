#!/usr/bin/env bash
# Regenerates the ABI baseline under abi/ from a fresh build of the package preset. Run it after a
# deliberate change to the exported interface, and commit abi/ together with that change.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/abi-common.sh

abi_build package
for ((i = 0; i < ${#abi_libraries[@]}; i += 2)); do
    abi_dump "build/package/${abi_libraries[i]}" "${abi_libraries[i + 1]}"
    echo "Wrote ${abi_libraries[i + 1]}"
done
