#!/usr/bin/env bash
# Fails when a C or C++ source under version control is not laid out as .clang-format says;
# `clang-format -i <file>` puts it right.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run --Werror
