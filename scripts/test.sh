#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DBRIMLOW_WERROR=ON -DBRIMLOW_TESTS=ON
cmake --build build
ctest --test-dir build --output-on-failure -j2 --timeout 600
