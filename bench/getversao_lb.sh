#!/usr/bin/env bash
# Times -GETVERSAO_LB on the synthetic 10,000-script version of make_catalogue.sh (every
# seventh script carrying a stored changeSet with preconditions) against the floor of reading
# the same scripts with the sqlite3 CLI to /dev/null.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source bench/common.sh
work="$root/bench/work/getversao_lb"
prepare_bench_folder "$work"
sqlite3 "$work/bench.sqlite" <<'SQL'
UPDATE SCRSCRI
   SET LIQUIBASE_CHANGESET_XML =
       '<changeSet author="' || CLOGIUSUA || '" context="release, %_VERSAO_%" runAlways="false">'
       || '<preConditions onFail="MARK_RAN"><and><tableExists schemaName="" tableName="TABELA_' || (NORDESCRI % 97)
       || '"/><sqlCheck expectedResult="0">SELECT COUNT(*) FROM LOG WHERE ID = ' || NORDESCRI || '</sqlCheck></and>'
       || '</preConditions></changeSet>'
 WHERE NORDESCRI % 7 = 0;
SQL

floor() {
  sqlite3 "$work/bench.sqlite" "SELECT CSCRISCRI FROM SCRSCRI WHERE CIDPROJ = 'BENCH' AND CIDVERS = '10.0.0'
    AND CSITUSCRI = 'A' ORDER BY CIDBLOC, NORDESCRI" > /dev/null
}
run() { rm -rf "$work/saida"; "$work/brimlow" -GETVERSAO_LB BENCH 10.0.0 "$work/saida" >/dev/null; }

best_of_three
cpu=$( { /usr/bin/time -f '%U %S' "$work/brimlow" -GETVERSAO_LB BENCH 10.0.0 "$work/saida2" >/dev/null; } 2>&1 | tail -1)

printf -- 'files written:      %d\n' "$(ls "$work/saida" | wc -l)"
printf -- 'floor (sqlite3):    %.3f s\n' "$best_floor"
printf -- '-GETVERSAO_LB:      %.3f s (user and system CPU of one run: %s s)\n' "$best_run" "$cpu"
printf -- 'time ratio:         %.2f (goal <= 4)\n' "$(echo "$best_run / $best_floor" | bc -l)"
