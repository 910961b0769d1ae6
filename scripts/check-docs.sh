#!/usr/bin/env bash
# Builds the API reference (preset docs: Doxygen, any warning an error), installs it as a package
# would (share/doc/KestrelCore/html) and fails when it documents no record.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --workflow --preset docs
prefix=build/docs/prefix
rm -rf "$prefix"
cmake --install build/docs --prefix "$prefix" --component KestrelCore_Documentation >/dev/null
html=$prefix/share/doc/KestrelCore/html
[ -f "$html/index.html" ] || { echo "the API reference is not installed as $html/index.html" >&2; exit 1; }
records=$(find "$html" -name 'struct*.html' -o -name 'class*.html' | grep -c -v -e '-members\.html$' || true)
[ "$records" -gt 0 ] || { echo "the API reference documents no record" >&2; exit 1; }
echo "checked: $records records and classes documented"
