#!/usr/bin/env bash
# Builds the benchmark program and prints its figures, each beside a baseline measured in the
# same run. Optional: a mode (page, restore, startup, bombs, title, drip, close, feed) to run only that part.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${KIVO_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target kivo_bench kivo-cli
QT_QPA_PLATFORM=offscreen "$build/bench/kivo_bench" "$@"
