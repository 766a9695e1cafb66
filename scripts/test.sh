#!/usr/bin/env bash
# Installs what is missing, builds KIVO and runs every test.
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
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
