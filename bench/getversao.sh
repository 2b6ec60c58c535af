#!/usr/bin/env bash
# Times -GETVERSAO on the synthetic 10,000-script version against the floor of reading the
# same rows and writing them to one file with the sqlite3 CLI; reports peak memory too.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source bench/common.sh
work="$root/bench/work/getversao"
prepare_bench_folder "$work"

text_bytes=$(sqlite3 "$work/bench.sqlite" "SELECT SUM(LENGTH(CAST(CSCRISCRI AS BLOB))) FROM SCRSCRI")
floor() {
  sqlite3 "$work/bench.sqlite" "SELECT CSCRISCRI FROM SCRSCRI WHERE CIDPROJ = 'BENCH' AND CIDVERS = '10.0.0'
    AND CSITUSCRI = 'A' ORDER BY CIDBLOC, NORDESCRI; SELECT CCOMECHGL, CCMESCHGL FROM SCRCHGL
    WHERE CIDPROJ = 'BENCH' AND CIDVERS = '10.0.0'" > "$work/floor.txt"
}
run() { rm -rf "$work/saida"; "$work/brimlow" -GETVERSAO BENCH 10.0.0 "$work/saida" >/dev/null; }
cpu() { /usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null | tail -1 | awk '{print $1 + $2}'; }

best_of_three
peak_kb=$(/usr/bin/time -f %M "$work/brimlow" -GETVERSAO BENCH 10.0.0 "$work/saida" 2>&1 >/dev/null | tail -1)
base_kb=$(/usr/bin/time -f %M "$work/brimlow" -HELP 2>&1 >/dev/null | tail -1)

printf -- 'script text:        %d bytes\n' "$text_bytes"
printf -- 'floor (sqlite3):    %.3f s\n' "$best_floor"
printf -- '-GETVERSAO:         %.3f s\n' "$best_run"
printf -- 'time ratio:         %.2f (goal <= 3)\n' "$(echo "$best_run / $best_floor" | bc -l)"
printf -- 'peak memory:        %d KB (baseline %d KB)\n' "$peak_kb" "$base_kb"
printf -- 'memory ratio:       %.2f x text above baseline (goal <= 4)\n' \
  "$(echo "($peak_kb - $base_kb) * 1024 / $text_bytes" | bc -l)"
floor_cpu=$(cpu sqlite3 "$work/bench.sqlite" "SELECT CSCRISCRI FROM SCRSCRI WHERE CIDPROJ = 'BENCH' AND CIDVERS = '10.0.0'
    AND CSITUSCRI = 'A' ORDER BY CIDBLOC, NORDESCRI; SELECT CCOMECHGL, CCMESCHGL FROM SCRCHGL
    WHERE CIDPROJ = 'BENCH' AND CIDVERS = '10.0.0'")
run_cpu=$(cpu "$work/brimlow" -GETVERSAO BENCH 10.0.0 "$work/saida")
printf -- 'cpu (user+sys):     floor %.2f s, -GETVERSAO %.2f s\n' "$floor_cpu" "$run_cpu"
