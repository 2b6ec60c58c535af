// The maintenance statements written for PostgreSQL: those of SQLite, with the identity column
// IDLINHA as the row's key and the version's row locked for the order changes.
#include "catalogue/UDialetoManutencao.h"

namespace {

TMaintenanceDialect MakePostgresMaintenanceDialect()
{
    TMaintenanceDialect d = SqliteMaintenanceDialect();

    d.IncluiScript = R"(INSERT INTO SCRSCRI
  (CIDVERS, CIDPROJ, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, CSCRISCRI, CSITUSCRI, ATENDIMENTO, TAREFA)
VALUES
  (:CIDVERS, :CIDPROJ, :CIDBLOC, :CIDTIPS, :NORDESCRI, :DDATASCRI, :CLOGIUSUA, :CSCRISCRI, 'A', :ATENDIMENTO, :TAREFA)
RETURNING IDLINHA)";

    d.IncluiChangeLog = R"(INSERT INTO SCRCHGL
  (CIDVERS, CIDPROJ, NORDECHGL, CTIPOCHGL, DDATACHGL, CLOGIUSUA, CMODUCHGL, CCLIECHGL, CSITUCHGL,
   ATENDIMENTO, TAREFA, CCOMECHGL, CCMESCHGL)
VALUES
  (:CIDVERS, :CIDPROJ, :NORDECHGL, :CTIPOCHGL, :DDATACHGL, :CLOGIUSUA, '', '<Cliente>', 'A',
   :ATENDIMENTO, :TAREFA, NULL, :CCMESCHGL)
RETURNING IDLINHA)";

    // IDLINHA never comes back.
    d.ChaveScript = "SCRSCRI.IDLINHA = :ROWID";
    d.ChaveChangeLog = "SCRCHGL.IDLINHA = :ROWID";
    d.MantemNumero = "%1 IS NOT DISTINCT FROM :%2";
    d.PosicaoScript = R"(SELECT SCRSCRI.CIDBLOC Bloco, SCRSCRI.NORDESCRI Ordem, SCRSCRI.CSITUSCRI Situacao
  FROM SCRSCRI
 WHERE )"
        + d.ChaveScript;
    d.PosicaoChangeLog = R"(SELECT SCRCHGL.NORDECHGL Ordem, SCRCHGL.CSITUCHGL Situacao
  FROM SCRCHGL
 WHERE )"
        + d.ChaveChangeLog;

    d.OQROrdenScript.VizinhoDepois = R"(SELECT MIN(SCRSCRI.NORDESCRI) Vizinho
  FROM SCRSCRI
 WHERE SCRSCRI.CIDPROJ = :IDPROJ
   AND SCRSCRI.CIDVERS = :IDVERS
   AND SCRSCRI.CIDBLOC = :IDBLOC
   AND SCRSCRI.CSITUSCRI = 'A'
   AND SCRSCRI.NORDESCRI > :ORDEM1)";
    d.OQROrdenScript.VizinhoAntes = R"(SELECT MAX(SCRSCRI.NORDESCRI) Vizinho
  FROM SCRSCRI
 WHERE SCRSCRI.CIDPROJ = :IDPROJ
   AND SCRSCRI.CIDVERS = :IDVERS
   AND SCRSCRI.CIDBLOC = :IDBLOC
   AND SCRSCRI.CSITUSCRI = 'A'
   AND SCRSCRI.NORDESCRI < :ORDEM1)";

    d.OQROrdenaCL.VizinhoDepois = R"(SELECT MIN(SCRCHGL.NORDECHGL) Vizinho
  FROM SCRCHGL
 WHERE SCRCHGL.CIDPROJ = :IDPROJ
   AND SCRCHGL.CIDVERS = :IDVERS
   AND SCRCHGL.CSITUCHGL = 'A'
   AND SCRCHGL.NORDECHGL > :ORDEM1)";
    d.OQROrdenaCL.VizinhoAntes = R"(SELECT MAX(SCRCHGL.NORDECHGL) Vizinho
  FROM SCRCHGL
 WHERE SCRCHGL.CIDPROJ = :IDPROJ
   AND SCRCHGL.CIDVERS = :IDVERS
   AND SCRCHGL.CSITUCHGL = 'A'
   AND SCRCHGL.NORDECHGL < :ORDEM1)";

    d.TrancaVersao = R"(SELECT 1
  FROM SCRVERS
 WHERE SCRVERS.CIDPROJ = :CIDPROJ
   AND SCRVERS.CIDVERS = :CIDVERS
   FOR UPDATE)";
    d.DataBanco = "SELECT to_char(LOCALTIMESTAMP, 'YYYY-MM-DD HH24:MI:SS') ATUAL";
    return d;
}

} // namespace

const TMaintenanceDialect& PostgresMaintenanceDialect()
{
    static const TMaintenanceDialect dialect = MakePostgresMaintenanceDialect();
    return dialect;
}
