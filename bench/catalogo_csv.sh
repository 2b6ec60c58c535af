#!/usr/bin/env bash
# -EXPORTACATALOGO and -IMPORTACATALOGO of the 100,000-script catalogue (SCRIPTS=100000
# ENTRIES=10000 bench/make_catalogue.sh, about 200 MB of script text) against the sqlite3 CLI
# doing the same work: `.mode csv` writing the six tables' rows in key order into six files,
# and `.import` of the files the export wrote into the same tables of an empty catalogue.
# Paired rounds (common.sh), since the machine is shared; then the peak memory of each command
# on 10,000 and on 100,000 scripts.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source bench/common.sh
work="$root/bench/work/csv"
SCRIPTS=100000 ENTRIES=10000 prepare_bench_folder "$work"
rounds=${ROUNDS:-5}
runs=${RUNS:-3}

cd "$work"
cp bench.sqlite grande.sqlite
printf -- '[SESSAO]\nLogonDatabase=grande\n' > Brimlow.ini
"./brimlow" -EXPORTACATALOGO arquivos >/dev/null
printf -- '[SESSAO]\nLogonDatabase=vazio\n' > Brimlow.ini
"./brimlow" -CRIACATALOGO >/dev/null

# The CLI's export: the same columns, the same order, one file per table.
cat > floor_export.sh <<'SH'
sqlite3 -bail grande.sqlite <<'SQL'
.headers on
.mode csv
.once floor/SCRPROJ.csv
SELECT CIDPROJ, CDESCPROJ, CSITUPROJ FROM SCRPROJ ORDER BY CIDPROJ;
.once floor/SCRVERS.csv
SELECT CIDVERS, CIDPROJ, CIDDPVERS, DDTESVERS, DDTFEVERS, CSITUVERS, DDTABVERS FROM SCRVERS ORDER BY CIDPROJ, CIDVERS;
.once floor/SCRURLP.csv
SELECT CIDPROJ, CTRUNURLP, CPACKURLP, CPROCURLP, CTRIGURLP, CVIEWURLP, CVWMDURLP, CSCRIURLP, CJAVAURLP FROM SCRURLP ORDER BY CIDPROJ;
.once floor/SCRURLV.csv
SELECT CIDVERS, CIDPROJ, CTRUNURLV, CPACKURLV, CPROCURLV, CTRIGURLV, CVIEWURLV, CVWMDURLV, CSCRIURLV, CJAVAURLV FROM SCRURLV ORDER BY CIDPROJ, CIDVERS;
.once floor/SCRSCRI.csv
SELECT CIDVERS, CIDPROJ, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, CSCRISCRI, CSITUSCRI, ATENDIMENTO, TAREFA, LIQUIBASE_CHANGESET_XML FROM SCRSCRI ORDER BY CIDPROJ, CIDVERS, CIDBLOC, NORDESCRI;
.once floor/SCRCHGL.csv
SELECT CIDVERS, CIDPROJ, NORDECHGL, CTIPOCHGL, DDATACHGL, CLOGIUSUA, CMODUCHGL, CCLIECHGL, CSITUCHGL, ATENDIMENTO, TAREFA, CCOMECHGL, CCMESCHGL FROM SCRCHGL ORDER BY CIDPROJ, CIDVERS, NORDECHGL;
SQL
SH
# The CLI's import of the files the export wrote, each table in one transaction.
cat > floor_import.sh <<'SH'
sqlite3 -bail floor.sqlite <<'SQL'
PRAGMA foreign_keys = ON;
.import --csv --skip 1 arquivos/SCRPROJ.csv SCRPROJ
.import --csv --skip 1 arquivos/SCRVERS.csv SCRVERS
.import --csv --skip 1 arquivos/SCRURLP.csv SCRURLP
.import --csv --skip 1 arquivos/SCRURLV.csv SCRURLV
.import --csv --skip 1 arquivos/SCRSCRI.csv SCRSCRI
.import --csv --skip 1 arquivos/SCRCHGL.csv SCRCHGL
SQL
SH
cat > exporta.sh <<'SH'
printf -- '[SESSAO]\nLogonDatabase=grande\n' > Brimlow.ini
./brimlow -EXPORTACATALOGO saida >/dev/null
SH
cat > importa.sh <<'SH'
printf -- '[SESSAO]\nLogonDatabase=destino\n' > Brimlow.ini
./brimlow -IMPORTACATALOGO arquivos >/dev/null
SH
cat > prepara_export.sh <<'SH'
rm -rf floor saida
mkdir floor
SH
cat > prepara_import.sh <<'SH'
rm -f floor.sqlite* destino.sqlite*
cp vazio.sqlite floor.sqlite
cp vazio.sqlite destino.sqlite
SH

echo "== export, 100,000 scripts ($(du -sh arquivos | cut -f1) of files)"
paired_runs "$rounds" "$runs" "bash prepara_export.sh" "bash floor_export.sh" "bash exporta.sh"
echo "== import, 100,000 scripts"
paired_runs "$rounds" "$runs" "bash prepara_import.sh" "bash floor_import.sh" "bash importa.sh"

# Peak resident memory (kB) of each command on 10,000 and on 100,000 scripts, and of -HELP.
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
rm -f pequeno.sqlite*
cp vazio.sqlite pequeno.sqlite
SCRIPTS=10000 ENTRIES=1000 bash "$root/bench/make_catalogue.sh" pequeno.sqlite
printf -- '[SESSAO]\nLogonDatabase=pequeno\n' > Brimlow.ini
rm -rf pequenos && ./brimlow -EXPORTACATALOGO pequenos >/dev/null
echo "== peak memory (kB)"
echo "-HELP:                           $(peak ./brimlow -HELP)"
echo "export, 10,000 scripts:          $(peak ./brimlow -EXPORTACATALOGO pequenos)"
bash prepara_import.sh
printf -- '[SESSAO]\nLogonDatabase=destino\n' > Brimlow.ini
echo "import, 10,000 scripts:          $(peak ./brimlow -IMPORTACATALOGO pequenos)"
printf -- '[SESSAO]\nLogonDatabase=grande\n' > Brimlow.ini
echo "export, 100,000 scripts:         $(peak ./brimlow -EXPORTACATALOGO saida)"
bash prepara_import.sh
printf -- '[SESSAO]\nLogonDatabase=destino\n' > Brimlow.ini
echo "import, 100,000 scripts:         $(peak ./brimlow -IMPORTACATALOGO arquivos)"
echo "sqlite3 import, 100,000 scripts: $(peak bash floor_import.sh)"
