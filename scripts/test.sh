#!/usr/bin/env bash
# Installs what is missing, builds KIVO and runs every test.
# Under CI=true it also runs the model, scraping and tab model tests again, built with AddressSanitizer
# and UndefinedBehaviorSanitizer in a build folder of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
werror=OFF
if [ "${CI:-}" = "true" ]; then
    werror=ON
fi
build=${KIVO_BUILD_DIR:-build}
cmake -S . -B "$build" -DKIVO_WERROR="$werror" >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")

if [ "${CI:-}" = "true" ]; then
    asan=${KIVO_ASAN_BUILD_DIR:-build-asan}
    cmake -S . -B "$asan" -DKIVO_ASAN=ON -DKIVO_WERROR=ON >/dev/null
    cmake --build "$asan" -j"$(nproc)" --target kivo_tests_model kivo_tests_scrape kivo_tests_tabs
    (cd "$asan" && QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest -L 'model|scrape|tabs' --output-on-failure -j"$(nproc)")
fi
