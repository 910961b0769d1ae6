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

# The tests that compare a golden document (through ExpectGolden) write it. Every golden document
# is set aside first, so that one no test writes again shows: it is put back, and the run fails.
golden=tests/Storage/golden
aside=$(mktemp -d)
put_back() {
    local file
    for file in "$aside"/*.json; do
        [ -e "$file" ] && [ ! -e "$golden/${file##*/}" ] && mv "$file" "$golden/"
    done
    rm -rf "$aside"
}
trap put_back EXIT
mv "$golden"/*.json "$aside"/
KESTREL_UPDATE_GOLDEN=1 build/default/tests/kestrel-tests --gtest_brief=1 \
    --gtest_filter='JsonRecordTest/*.GoldenDocumentReadsAndWritesBackByteForByte:JsonValuesTest.AwkwardGoldenDocumentsReadAndWriteBackByteForByte' \
    >/dev/null
unwritten=()
for file in "$aside"/*.json; do
    [ -e "$golden/${file##*/}" ] || unwritten+=("${file##*/}")
done
if [ ${#unwritten[@]} -gt 0 ]; then
    echo "no test wrote these golden documents again (kept as they were): ${unwritten[*]}" >&2
    echo "a test compares a golden document through ExpectGolden and is named in the filter above" >&2
    exit 1
fi
build/default/tests/kestrel-stored-form-description --write .
if [ "$abi" = yes ]; then
    scripts/update-abi.sh
fi
git status --short -- tests/Storage/golden schema docs abi
