#!/usr/bin/env bash
# Times the executable's start (brimlow -HELP: banner, console mode, nothing to do) against an
# empty QCoreApplication linked to Qt Core alone, in paired rounds; lists what each maps.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source bench/common.sh
work="$root/bench/work/start"
prepare_bench_folder "$work"
libraries() { LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -c 'file=.*\[0\];  \(needed\|dynamically\)'; }
echo "libraries loaded:    floor $(libraries "$work/floor_start"), brimlow -HELP $(libraries "$work/brimlow" -HELP)"
paired_runs "${ROUNDS:-7}" "${RUNS:-30}" true "$work/floor_start" "$work/brimlow -HELP"
echo "goal: ratio <= 1.5"
