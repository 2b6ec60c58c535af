#!/usr/bin/env bash
# Fills a catalogue file (already created with -CRIACATALOGO) with project BUSCA and VERSIONS
# versions 1.0.<n> of SCRIPTS_PER_VERSION scripts of about 2 KB each (defaults 200 and 500:
# 100,000 scripts, about 200 MB of text). One script in 1,000 holds the word "ATENÇÃO".
set -euo pipefail
catalogue=$1
versions=${VERSIONS:-200}
per_version=${SCRIPTS_PER_VERSION:-500}
sqlite3 "$catalogue" <<SQL
BEGIN;
INSERT INTO SCRPROJ (CIDPROJ, CDESCPROJ, CSITUPROJ) VALUES ('BUSCA', 'synthetic', 'A');
WITH RECURSIVE v(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM v WHERE n < $versions)
INSERT INTO SCRVERS (CIDPROJ, CIDVERS, CSITUVERS) SELECT 'BUSCA', '1.0.' || n, 'A' FROM v;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $versions * $per_version - 1)
INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, CSCRISCRI, CSITUSCRI,
                     ATENDIMENTO, TAREFA)
SELECT 'BUSCA', '1.0.' || (1 + i / $per_version), 2, 1, 1 + i % $per_version,
       strftime('%Y-%m-%d %H:%M:%S', '2020-01-01', '+' || i || ' minutes'), 'ESTACAO-' || (i % 40),
       '-- script ' || i || ' da versão %_VERSAO_%' || char(13) || char(10) ||
       CASE WHEN i % 1000 = 7 THEN '-- ATENÇÃO: revisar' || char(13) || char(10) ELSE '' END ||
       'UPDATE TABELA_' || (i % 97) || ' SET DESCRICAO = ''' ||
       substr(replace(hex(randomblob(1000)), 'A', ' '), 1, 1900) || ''' WHERE CODIGO = ' || i || ';',
       'A', i, i * 3
  FROM n;
COMMIT;
SQL
