#!/usr/bin/env bash
# Times -GETVERSAO_LB on a synthetic version of N scripts (default 10000) against the floor:
# sqlite3 reading every CSCRISCRI of the catalogue to /dev/null.
# Usage: bench/getversao_lb.sh [build-dir] [scripts]
set -euo pipefail
build=$(realpath "${1:-build}")
scripts=${2:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$build/bin/brimlow" "$build/bin/BrimlowDefaults.ini" "$work/"
printf '[SESSAO]\nLogonDatabase=cat\n' > "$work/Brimlow.ini"
(cd "$work" && ./brimlow -CRIACATALOGO > /dev/null)

# Mostly inline DML/DDL (some with several statements and a PROMPT line), every tenth a user
# script, every seventh carrying a stored changeSet with preconditions.
sqlite3 "$work/cat.sqlite" <<SQL
INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('ERP', 'A');
INSERT INTO SCRVERS (CIDPROJ, CIDVERS, CIDDPVERS) VALUES ('ERP', '17.5.0', '17.4.9');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $scripts)
INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, CSCRISCRI, CSITUSCRI,
                     ATENDIMENTO, TAREFA, LIQUIBASE_CHANGESET_XML)
SELECT 'ERP', '17.5.0', 2, CASE WHEN i % 10 = 0 THEN 5 ELSE 1 + i % 3 END, i, '2024-03-05 10:20:30', 'user' || (i % 17),
       CASE WHEN i % 4 = 0
            THEN 'UPDATE CLIENTES SET SALDO = SALDO + ' || i || ' WHERE ID = ' || i || ';' || char(13, 10)
                 || 'PROMPT passo ' || i || char(13, 10)
                 || 'INSERT INTO HISTORICO (ID, TEXTO) VALUES (' || i || ', ''%_VERSAO_%'');' || char(13, 10)
            WHEN i % 4 = 1
            THEN 'BEGIN' || char(13, 10) || '  UPDATE PRODUTOS SET PRECO = PRECO * 1.01 WHERE ID = ' || i || ';'
                 || char(13, 10) || 'END;' || char(13, 10) || '/' || char(13, 10)
            ELSE 'UPDATE PEDIDOS SET SITUACAO = ''F'' WHERE ID = ' || i || ' AND DATA < SYSDATE - 30' END,
       'A', i % 1000, i % 7,
       CASE WHEN i % 7 = 0
            THEN '<changeSet author="user' || (i % 17) || '" context="release, %_VERSAO_%" runAlways="false">'
                 || '<preConditions onFail="MARK_RAN"><and><tableExists schemaName="" tableName="CLIENTES"/>'
                 || '<sqlCheck expectedResult="0">SELECT COUNT(*) FROM LOG WHERE ID = ' || i || '</sqlCheck></and>'
                 || '</preConditions></changeSet>' END
  FROM n;
SQL

now() { date +%s.%N; }
t0=$(now); sqlite3 "$work/cat.sqlite" "SELECT CSCRISCRI FROM SCRSCRI" > /dev/null; t1=$(now)
(cd "$work" && ./brimlow -GETVERSAO_LB ERP 17.5.0 saida > /dev/null); t2=$(now)
floor=$(echo "$t1 - $t0" | bc -l)
run=$(echo "$t2 - $t1" | bc -l)
files=$(ls "$work/saida" | wc -l)
printf 'scripts: %d  files written: %d\nfloor (sqlite3 CSCRISCRI > /dev/null): %.3f s\n-GETVERSAO_LB: %.3f s\nratio: %.1f\n' \
    "$scripts" "$files" "$floor" "$run" "$(echo "$run / $floor" | bc -l)"
