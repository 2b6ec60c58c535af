#!/usr/bin/env bash
# Times -GETVERSAO on the synthetic 10,000-script version against its floor: floor_getversao,
# a C program running the same catalogue queries with libsqlite3 and writing the same files
# with the same bytes. Checks that the files are the same (the generation time aside), then
# times both in paired rounds; reports peak memory too.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source bench/common.sh
work="$root/bench/work/getversao"
prepare_bench_folder "$work"

text_bytes=$(sqlite3 "$work/bench.sqlite" "SELECT SUM(LENGTH(CAST(CSCRISCRI AS BLOB))) FROM SCRSCRI")
floor="$work/floor_getversao $work/bench.sqlite BENCH 10.0.0 $work/floor"
run="$work/brimlow -GETVERSAO BENCH 10.0.0 $work/saida"

# The same files with the same bytes, but for the lines that carry the time of the run.
rm -rf "$work/floor" "$work/saida"
$floor && $run >/dev/null
without_time() { (cd "$1" && for f in *; do echo "== $f"; grep -av 'Data\.\.\.: \|P_DATAVERSAO:= ' "$f"; done); }
if ! cmp -s <(without_time "$work/floor") <(without_time "$work/saida"); then
  echo "the floor's files differ from -GETVERSAO's" >&2
  exit 1
fi
printf -- 'files written:       %d, the same bytes in both\n' "$(ls "$work/saida" | wc -l)"

paired_runs "${ROUNDS:-5}" "${RUNS:-5}" "rm -rf $work/floor $work/saida" "$floor" "$run"
echo "goal: ratio <= 1.15"

peak_kb=$(/usr/bin/time -f %M "$work/brimlow" -GETVERSAO BENCH 10.0.0 "$work/saida" 2>&1 >/dev/null | tail -1)
base_kb=$(/usr/bin/time -f %M "$work/brimlow" -HELP 2>&1 >/dev/null | tail -1)
printf -- 'script text:         %d bytes\n' "$text_bytes"
printf -- 'peak memory:         %d KB (baseline -HELP %d KB)\n' "$peak_kb" "$base_kb"
