#!/usr/bin/env bash
# Times -VERIFICAVERSAO of the synthetic 10,000-script version against -GETVERSAO of the same
# version, in paired rounds: the check reads what the generator reads and writes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source bench/common.sh
work="$root/bench/work/verificaversao"
prepare_bench_folder "$work"

gera="$work/brimlow -GETVERSAO BENCH 10.0.0 $work/saida"
verifica="$work/brimlow -VERIFICAVERSAO BENCH 10.0.0"
# The synthetic version has no frame: the check reports it (status 3), and nothing else.
set +e
$verifica > "$work/achados.txt"
status=$?
set -e
printf -- 'check status:        %d, %d finding(s)\n' "$status" "$(grep -c ']: ' "$work/achados.txt")"

HYPERFINE_FLAGS=--ignore-failure paired_runs "${ROUNDS:-5}" "${RUNS:-5}" "rm -rf $work/saida" "$gera" "$verifica"
echo "goal: ratio <= 1.5"
