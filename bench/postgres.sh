#!/usr/bin/env bash
# The catalogue on PostgreSQL over a local socket, side by side with the SQLite file in one run:
# -GETVERSAO of the 10,000-script version from each (goal: PostgreSQL within 1.5 times SQLite)
# and -COPIACATALOGO of a 100,000-script catalogue from the file onto the server (goal < 30 s).
# The server is the tests' own (tests/support/servidor-postgres.sh), stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source bench/common.sh
work="$root/bench/work/postgres"
prepare_bench_folder "$work"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
estado="$work/servidor.estado"
bash tests/support/servidor-postgres.sh start "$estado" >/dev/null
trap 'bash tests/support/servidor-postgres.sh stop "$estado"' EXIT
admin=$(cat "$estado")
[ "$admin" = AUSENTE ] && { echo "PostgreSQL server binaries missing"; exit 1; }
uri_of() { echo "${admin/:\/\/\/postgres?/:\/\/\/$1?}"; }
psql -q "$admin" -c "CREATE DATABASE bench" -c "CREATE DATABASE bench100k"

settings_sqlite() { printf -- '[SESSAO]\nLogonDatabase=bench\n' > "$work/Brimlow.ini"; }
settings_postgres() { printf -- '[SESSAO]\nLogonDatabase=%s\n' "$(uri_of bench)" > "$work/Brimlow.ini"; }
settings_sqlite
"$work/brimlow" -COPIACATALOGO "$(uri_of bench)" >/dev/null
psql -q "$(uri_of bench)" -c "VACUUM ANALYZE"

# floor = SQLite, run = PostgreSQL, alternated round by round.
floor() { settings_sqlite; rm -rf "$work/saida"; "$work/brimlow" -GETVERSAO BENCH 10.0.0 "$work/saida" >/dev/null; }
run() { settings_postgres; rm -rf "$work/saida"; "$work/brimlow" -GETVERSAO BENCH 10.0.0 "$work/saida" >/dev/null; }
best_of_three
printf -- '-GETVERSAO SQLite:      %.3f s\n' "$best_floor"
printf -- '-GETVERSAO PostgreSQL:  %.3f s\n' "$best_run"
printf -- 'time ratio:             %.2f (goal <= 1.5)\n' "$(echo "$best_run / $best_floor" | bc -l)"

big="$work/grande"
mkdir -p "$big"
cp "$work/brimlow" "$work/BrimlowDefaults.ini" "$big/"
printf -- '[SESSAO]\nLogonDatabase=grande\n' > "$big/Brimlow.ini"
"$big/brimlow" -CRIACATALOGO >/dev/null
SCRIPTS=100000 ENTRIES=10000 bash bench/make_catalogue.sh "$big/grande.sqlite"
copia_grande() { "$big/brimlow" -COPIACATALOGO "$(uri_of bench100k)" >/dev/null; }
copy=$(seconds copia_grande)
printf -- '-COPIACATALOGO 100,000 scripts onto the server: %.1f s (goal < 30)\n' "$copy"
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
