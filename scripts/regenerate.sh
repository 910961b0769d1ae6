#!/usr/bin/env bash
# Rewrites every file that is generated from the records: the golden documents of the stored form
# (tests/Storage/golden/), the JSON Schema (schema/), the record sections of docs/stored-form.md
# and, unless --no-abi is given, the ABI baseline (abi/). Run it after a change to a record or to
# the record table, and commit what it changed with that change; the tests fail until then.
#
# Usage: scripts/regenerate.sh [--no-abi]
set -euo pipefail
cd "$(dirname "$0")/.."

abi=yes
[ "${1:-}" = "--no-abi" ] && abi=no

cmake --preset default >/dev/null
cmake --build --preset default --target kestrel-tests kestrel-stored-form-description
KESTREL_UPDATE_GOLDEN=1 build/default/tests/kestrel-tests --gtest_brief=1 \
    --gtest_filter='JsonRecordTest/*.GoldenDocumentReadsAndWritesBackByteForByte' >/dev/null
build/default/tests/kestrel-stored-form-description --write .
if [ "$abi" = yes ]; then
    scripts/update-abi.sh
fi
git status --short -- tests/Storage/golden schema docs abi
