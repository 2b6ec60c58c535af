// The maintenance statements written for PostgreSQL, where they differ from SQLite's: the
// identity column IDLINHA is the row's key (and so the lookups built on it), numbers compare
// NULL to NULL with IS NOT DISTINCT FROM, the version's row is locked for the order changes and
// the clock is the server's.
#include "catalogue/UDialetoManutencao.h"

namespace {

TMaintenanceDialect MakePostgresMaintenanceDialect()
{
    TMaintenanceDialect d = SqliteMaintenanceDialect();

    // The new row's identity comes back with the insert.
    d.IncluiScript += "\nRETURNING IDLINHA";
    d.IncluiChangeLog += "\nRETURNING IDLINHA";

    // IDLINHA never comes back.
    d.ChaveScript = "SCRSCRI.IDLINHA = :ROWID";
    d.ChaveChangeLog = "SCRCHGL.IDLINHA = :ROWID";
    d.MantemNumero = "%1 IS NOT DISTINCT FROM :%2";
    // The position lookups name the row by that key.
    d.PosicaoScript = R"(SELECT SCRSCRI.CIDBLOC Bloco, SCRSCRI.NORDESCRI Ordem, SCRSCRI.CSITUSCRI Situacao
  FROM SCRSCRI
 WHERE )"
        + d.ChaveScript;
    d.PosicaoChangeLog = R"(SELECT SCRCHGL.NORDECHGL Ordem, SCRCHGL.CSITUCHGL Situacao
  FROM SCRCHGL
 WHERE )"
        + d.ChaveChangeLog;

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
