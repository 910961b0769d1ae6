#!/usr/bin/env bash
# Builds and runs the whole test suite through CTest; checks the installed package with the
# consumer project and the ABI against the baseline under abi/; then runs the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

cmake --workflow --preset default
scripts/check-consumers.sh
scripts/check-abi.sh
cmake --workflow --preset sanitize
