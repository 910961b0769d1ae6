#!/usr/bin/env bash
# kestrel-json mergetool's page driven in headless Chromium through Selenium
# (tests/Tools/mergetool/test_browser.py), against the default build's command. Skipped, with a
# message, only where no browser can be installed. --screenshot also copies the page's screenshot
# the test takes to docs/images/mergetool.png, which the README shows.
# Usage: scripts/check-mergetool.sh [--screenshot]
set -euo pipefail
cd "$(dirname "$0")/.."

screenshot=no
case ${1:-} in
--screenshot) screenshot=yes ;;
'') ;;
*) echo "Usage: $0 [--screenshot]" >&2; exit 2 ;;
esac
say() { echo "check-mergetool: $*"; }

scripts/install-deps.sh --tests
if ! scripts/install-deps.sh --browser || [ ! -x /usr/bin/chromium ] || [ ! -x /usr/bin/chromedriver ] ||
    ! /usr/bin/python3 -c 'import selenium' 2>/dev/null; then
    say "skipped: no browser could be installed here (chromium, chromium-driver, python3-selenium)"
    exit 0
fi

build=build/default
[ -f "$build/build.ninja" ] || cmake --preset default >/dev/null
cmake --build "$build" --target kestrel-json kestrel-resolved-merge
work=$build/mergetool-browser
/usr/bin/python3 tests/Tools/mergetool/test_browser.py "$build/tools/kestrel-json" \
    "$build/tests/Tools/kestrel-resolved-merge" "$work"
if [ $screenshot = yes ]; then
    cp "$work/mergetool.png" docs/images/mergetool.png
    say "docs/images/mergetool.png taken again"
fi
echo "checked: 3 pages in the browser (two submitted, one closed)"
