#!/usr/bin/env bash
# Checks that every C++ file git tracks is laid out as .clang-format says (Debian 12's
# clang-format 14). Prints the first differences and fails when any file would change, or when
# there is no file to check.
# To lay the tree out: scripts/check-format.sh --fix
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh clang-format git
# A listing that fails, or lists nothing, fails the check: it would have checked nothing.
listing=$(git ls-files '*.h' '*.cpp') || { echo "git ls-files failed: no files to check" >&2; exit 1; }
mapfile -t files <<<"$listing"
if [ -z "$listing" ]; then
    echo "git ls-files lists no C++ file: nothing checked" >&2
    exit 1
fi

if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi

if ! clang-format --dry-run --Werror "${files[@]}" 2>"${TMPDIR:-/tmp}/kestrel-format.log"; then
    head -n 40 "${TMPDIR:-/tmp}/kestrel-format.log"
    echo "Some files are not laid out as .clang-format says; run scripts/check-format.sh --fix" >&2
    exit 1
fi
echo "Every C++ file is laid out as .clang-format says"
echo "checked: ${#files[@]} C++ files"
