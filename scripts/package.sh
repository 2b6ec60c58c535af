#!/usr/bin/env bash
# Sets up the machine, builds the executable and makes the Debian package
# build/brimlow_<version>_<architecture>.deb, which lintian must accept without errors or warnings.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target brimlow brimlow_changelog brimlow_manual_pages
rm -f build/brimlow_*.deb
(cd build && cpack -G DEB)
deb=$(echo build/brimlow_*.deb)
desktop-file-validate packaging/brimlow.desktop
lintian --fail-on error,warning "$deb"
echo "Package: $deb"
