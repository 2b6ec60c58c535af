#!/usr/bin/env bash
# Times -GETVERSAO_LB on the synthetic 10,000-script version of make_catalogue.sh (every
# seventh script carrying a stored changeSet with preconditions) against its floor:
# floor_getversao_lb, a C program running the same catalogue queries with libsqlite3 and
# writing the same 10,001 files with the same bytes. Checks that the files are the same (the
# generation time aside), then times both in paired rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source bench/common.sh
work="$root/bench/work/getversao_lb"
prepare_bench_folder "$work"
cmake --build build-bench --target floor_getversao_lb >/dev/null
cp build-bench/bin/floor_getversao_lb "$work/"
sqlite3 "$work/bench.sqlite" <<'SQL'
UPDATE SCRSCRI
   SET LIQUIBASE_CHANGESET_XML =
       '<changeSet author="' || CLOGIUSUA || '" context="release, %_VERSAO_%" runAlways="false">'
       || '<preConditions onFail="MARK_RAN"><and><tableExists schemaName="" tableName="TABELA_' || (NORDESCRI % 97)
       || '"/><sqlCheck expectedResult="0">SELECT COUNT(*) FROM LOG WHERE ID = ' || NORDESCRI || '</sqlCheck></and>'
       || '</preConditions></changeSet>'
 WHERE NORDESCRI % 7 = 0;
SQL

floor="$work/floor_getversao_lb $work/bench.sqlite BENCH 10.0.0 $work/floor"
run="$work/brimlow -GETVERSAO_LB BENCH 10.0.0 $work/saida"

# The same files with the same bytes, but for the header comment that carries the time of the run.
rm -rf "$work/floor" "$work/saida"
$floor && $run >/dev/null
same_but_time() {
  diff -rq -x "Script_10.0.0.xml" "$work/floor" "$work/saida" >/dev/null &&
    cmp -s <(grep -av '<comment>Projecto: ' "$work/floor/Script_10.0.0.xml") \
      <(grep -av '<comment>Projecto: ' "$work/saida/Script_10.0.0.xml")
}
if ! same_but_time; then
  echo "the floor's files differ from -GETVERSAO_LB's" >&2
  exit 1
fi
printf -- 'files written:       %d, the same bytes in both\n' "$(ls "$work/saida" | wc -l)"

paired_runs "${ROUNDS:-5}" "${RUNS:-5}" "rm -rf $work/floor $work/saida" "$floor" "$run"
echo "goal: ratio <= 1.3"
