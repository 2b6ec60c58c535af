#!/usr/bin/env bash
# Sets up the machine, checks the source layout, builds everything and runs every test; then
# runs the suite again built with AddressSanitizer and UBSan, so that a memory fault or
# undefined behaviour fails the run (BRIMLOW_SANITIZED_RUN=0 skips that second run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
bash scripts/check-format.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

cmake -S . -B build -G Ninja -DBRIMLOW_WERROR=ON -DBRIMLOW_TESTS=ON "${launcher[@]}"
cmake --build build
ctest --test-dir build --output-on-failure -j2 --timeout 600

[ "${BRIMLOW_SANITIZED_RUN:-1}" = 1 ] || exit 0
cmake -S . -B build-sanitize -G Ninja -DBRIMLOW_WERROR=ON -DBRIMLOW_TESTS=ON -DBRIMLOW_SANITIZE=ON "${launcher[@]}"
cmake --build build-sanitize
# Leaks are left to the libraries' owners (Qt, ICU and libcurl keep caches until exit); every
# other report ends the test that caused it.
ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:abort_on_error=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j2 --timeout 900 -E "^package\\."
