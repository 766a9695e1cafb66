#!/usr/bin/env bash
# Installs what is missing, builds KIVO and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${KIVO_BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target kivo
exec "$build/kivo" "$@"
