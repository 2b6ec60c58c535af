#!/usr/bin/env bash
# Fills a catalogue file (already created with -CRIACATALOGO) with the synthetic version
# BENCH/10.0.0: SCRIPTS active scripts of about 2 KB (four in five inline, one in five user
# scripts) and ENTRIES change-log entries.
set -euo pipefail
catalogue=$1
scripts=${SCRIPTS:-10000}
entries=${ENTRIES:-2000}
sqlite3 "$catalogue" <<SQL
BEGIN;
INSERT INTO SCRPROJ (CIDPROJ, CDESCPROJ, CSITUPROJ) VALUES ('BENCH', 'synthetic', 'A');
INSERT INTO SCRVERS (CIDPROJ, CIDVERS, CIDDPVERS, CSITUVERS) VALUES ('BENCH', '10.0.0', '9.9.9', 'A');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $scripts)
INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, CSCRISCRI, CSITUSCRI,
                     ATENDIMENTO, TAREFA)
SELECT 'BENCH', '10.0.0', CASE WHEN i % 5 = 0 THEN 4 ELSE 2 END, CASE WHEN i % 5 = 0 THEN 5 ELSE 1 + i % 3 END, i,
       '2026-01-02 03:04:05', 'ESTACAO-' || (i % 40), 
       '-- script ' || i || ' da versão %_VERSAO_%' || char(13) || char(10) ||
       'UPDATE TABELA_' || (i % 97) || ' SET DESCRICAO = ''' ||
       substr(replace(hex(randomblob(1000)), 'A', ' '), 1, 1900) || ''' WHERE CODIGO = ' || i || ';',
       'A', i, i * 3
  FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $entries)
INSERT INTO SCRCHGL (CIDPROJ, CIDVERS, NORDECHGL, CTIPOCHGL, DDATACHGL, CLOGIUSUA, CMODUCHGL, CCLIECHGL, CSITUCHGL,
                     ATENDIMENTO, TAREFA, CCOMECHGL, CCMESCHGL)
SELECT 'BENCH', '10.0.0', i, substr('NMC', 1 + i % 3, 1), '2026-01-02 03:04:05', 'ESTACAO-1', 'Modulo ' || (i % 9),
       '<Cliente>', 'A', i, i, 'Alteração ' || i || ' do módulo com descrição de d''Ávila' || char(10) || 'segunda linha',
       CASE WHEN i % 4 = 0 THEN 'En espera de traducción' ELSE 'Cambio ' || i END
  FROM n;
COMMIT;
SQL
