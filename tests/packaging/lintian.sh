#!/usr/bin/env bash
# lintian's verdict on the package: no error and no warning. The informational tags it still
# gives are printed (packaging/README.md says why each stays). Arguments: the package folder,
# the version.
set -euo pipefail
debs=("$1"/brimlow_"$2"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one package in $1"; exit 1; }
lintian --fail-on error,warning --display-info --tag-display-limit 0 "${debs[0]}"
echo "lintian accepts ${debs[0]##*/}"
