#!/usr/bin/env bash
# Times -LOCALIZAR with two words over 100,000 scripts (200 versions, about 200 MB of text)
# against the floor of the sqlite3 CLI running the same LIKE condition with SQLite's ASCII
# upper(). BUILD names the build folder whose executable is timed (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source bench/common.sh
build=${BUILD:-build}
work="$root/bench/work/localizar"
rm -rf "$work" && mkdir -p "$work"
cp "$build/bin/brimlow" "$build/bin/BrimlowDefaults.ini" "$work/"
printf -- '[SESSAO]\nLogonDatabase=bench\n' > "$work/Brimlow.ini"
"$work/brimlow" -CRIACATALOGO >/dev/null
bash bench/make_search_catalogue.sh "$work/bench.sqlite"

text_bytes=$(sqlite3 "$work/bench.sqlite" "SELECT SUM(LENGTH(CAST(CSCRISCRI AS BLOB))) FROM SCRSCRI")
word_condition() {
  local p=$1
  echo "upper(T.CSCRISCRI) LIKE upper('$p') OR upper(T.CIDVERS) LIKE upper('$p') OR upper(T.CLOGIUSUA) LIKE upper('$p')
        OR upper(T.ATENDIMENTO) LIKE upper('$p') OR upper(T.TAREFA) LIKE upper('$p')"
}
floor() {
  sqlite3 -separator $'\t' "$work/bench.sqlite" "SELECT T.CIDVERS, T.CIDPROJ, B.CDESCBLOC, P.CDESCTIPS, T.CLOGIUSUA,
      T.ATENDIMENTO, T.TAREFA, T.CSCRISCRI FROM SCRSCRI T, SCRBLOC B, SCRTIPS P
      WHERE T.CIDBLOC = B.CIDBLOC AND T.CIDTIPS = P.CIDTIPS
        AND ($(word_condition '%tabela_42 %') OR $(word_condition '%atenção%'))
      ORDER BY T.DDATASCRI DESC" > "$work/floor.txt"
}
run() { "$work/brimlow" -LOCALIZAR '"tabela_42 " atenção' > "$work/run.txt"; }

best_of_three
printf -- 'script text:        %d bytes in %d scripts\n' "$text_bytes" \
  "$(sqlite3 "$work/bench.sqlite" "SELECT COUNT(*) FROM SCRSCRI")"
printf -- 'matches:            floor %d, -LOCALIZAR %d (the floor misses ATENÇÃO written in lower case)\n' \
  "$(grep -c '^1\.0\.' "$work/floor.txt")" "$(grep -c '^1\.0\.' "$work/run.txt")"
printf -- 'floor (sqlite3):    %.3f s\n' "$best_floor"
printf -- '-LOCALIZAR:         %.3f s\n' "$best_run"
printf -- 'time ratio:         %.2f (goal <= 2)\n' "$(echo "$best_run / $best_floor" | bc -l)"
