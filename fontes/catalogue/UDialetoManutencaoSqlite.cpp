// The maintenance statements written for SQLite. The order swap of the catalogue's PL/SQL
// block becomes a neighbour lookup and three updates run in one transaction by the caller.
#include "catalogue/UDialetoManutencao.h"

namespace {

// Builds the SQLite set field by field; PostgresMaintenanceDialect starts from a copy of this
// result and overrides only the statements that differ, so every field left as written here is
// shared by both dialects.
TMaintenanceDialect MakeSqliteMaintenanceDialect()
{
    TMaintenanceDialect d;
    // MAX over a block with no scripts still yields one row, with MaxOrdem NULL, rather than no
    // row.
    d.BuscaMaxOrdem = R"(SELECT MAX(SCRSCRI.NORDESCRI) MaxOrdem
  FROM SCRSCRI
 WHERE SCRSCRI.CIDPROJ = :CIDPROJ
   AND SCRSCRI.CIDVERS = :CIDVERS
   AND SCRSCRI.CIDBLOC = :CIDBLOC)";

    d.BuscaMaxOrdemCL = R"(SELECT MAX(SCRCHGL.NORDECHGL) MaxOrdem
  FROM SCRCHGL
 WHERE SCRCHGL.CIDPROJ = :CIDPROJ
   AND SCRCHGL.CIDVERS = :CIDVERS)";

    // A new script is always inserted active ('A'); its situation is not a bound variable.
    d.IncluiScript = R"(INSERT INTO SCRSCRI
  (CIDVERS, CIDPROJ, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, CSCRISCRI, CSITUSCRI, ATENDIMENTO, TAREFA)
VALUES
  (:CIDVERS, :CIDPROJ, :CIDBLOC, :CIDTIPS, :NORDESCRI, :DDATASCRI, :CLOGIUSUA, :CSCRISCRI, 'A', :ATENDIMENTO, :TAREFA))";

    // Module, client and comment are fixed literals here ('', '<Cliente>', NULL), so only the
    // listed variables come from the caller.
    d.IncluiChangeLog = R"(INSERT INTO SCRCHGL
  (CIDVERS, CIDPROJ, NORDECHGL, CTIPOCHGL, DDATACHGL, CLOGIUSUA, CMODUCHGL, CCLIECHGL, CSITUCHGL,
   ATENDIMENTO, TAREFA, CCOMECHGL, CCMESCHGL)
VALUES
  (:CIDVERS, :CIDPROJ, :NORDECHGL, :CTIPOCHGL, :DDATACHGL, :CLOGIUSUA, '', '<Cliente>', 'A',
   :ATENDIMENTO, :TAREFA, NULL, :CCMESCHGL))";

    // A ROWID may come back on the row inserted after the highest one is deleted.
    d.ChaveScript = R"(SCRSCRI.ROWID = :ROWID AND SCRSCRI.DDATASCRI = :CRIACAO AND SCRSCRI.CLOGIUSUA = :CRIADOR)";
    d.ChaveChangeLog = R"(SCRCHGL.ROWID = :ROWID AND SCRCHGL.DDATACHGL = :CRIACAO AND SCRCHGL.CLOGIUSUA = :CRIADOR)";
    // %3 receives the key plus one MantemTexto or MantemNumero per column, so an update on a row
    // another session changed matches no row and Modify returns 0.
    d.GravaLinha = "UPDATE %1\n   SET %2\n WHERE %3";
    d.ExcluiLinha = "DELETE FROM %1\n WHERE %2";
    // COALESCE makes a stored NULL and an empty text read by the window compare equal.
    d.MantemTexto = "COALESCE(%1, '') = COALESCE(:%2, '')";
    // SQLite's IS is true for NULL IS NULL, where = would yield NULL and reject the row.
    d.MantemNumero = "%1 IS :%2";
    d.PosicaoScript = R"(SELECT SCRSCRI.CIDBLOC Bloco, SCRSCRI.NORDESCRI Ordem, SCRSCRI.CSITUSCRI Situacao
  FROM SCRSCRI
 WHERE )"
        + d.ChaveScript;
    d.PosicaoChangeLog = R"(SELECT SCRCHGL.NORDECHGL Ordem, SCRCHGL.CSITUCHGL Situacao
  FROM SCRCHGL
 WHERE )"
        + d.ChaveChangeLog;

    // Example: active orders 3, 5, 9 and :ORDEM1 = 5 give Vizinho 9; with :ORDEM1 = 9 MIN sees no
    // row and gives NULL.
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
    // Matches by order alone, so moving 5 straight to 9 while 9 is taken would leave both rows at
    // 9; that is why one swap takes three runs.
    d.OQROrdenScript.Troca = R"(UPDATE SCRSCRI
   SET NORDESCRI = :PARA
 WHERE SCRSCRI.CIDPROJ = :IDPROJ
   AND SCRSCRI.CIDVERS = :IDVERS
   AND SCRSCRI.CIDBLOC = :IDBLOC
   AND SCRSCRI.NORDESCRI = :DE)";

    // Change-log entries have no block, so neighbours are sought across the whole version.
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
    d.OQROrdenaCL.Troca = R"(UPDATE SCRCHGL
   SET NORDECHGL = :PARA
 WHERE SCRCHGL.CIDPROJ = :IDPROJ
   AND SCRCHGL.CIDVERS = :IDVERS
   AND SCRCHGL.NORDECHGL = :DE)";

    // None: the transaction holds the file's write lock from its start.
    d.TrancaVersao = QString();
    // SQLite has no server, so 'localtime' is the clock of the machine running the program, in the
    // same format as PostgreSQL's to_char.
    d.DataBanco = "SELECT strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime') ATUAL";
    return d;
}

} // namespace

const TMaintenanceDialect& SqliteMaintenanceDialect()
{
    static const TMaintenanceDialect dialect = MakeSqliteMaintenanceDialect();
    return dialect;
}
