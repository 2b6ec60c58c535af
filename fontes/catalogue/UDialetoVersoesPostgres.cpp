// The version housekeeping statements written for PostgreSQL: those of SQLite, with the
// identity column IDLINHA as the row's key, the server's clock for the frame and the merge's
// destination typed (the server deduces one type per variable, and the same variable is text
// in the select list but a column's type in the conditions). The search compares through
// maiusculas, the upper case the schema creates (Unicode-aware whatever the database's own
// locale), and LIKE without an escape character, so that a backslash typed in a word is a
// plain character as it is on SQLite; numbers are compared as their text.
#include "catalogue/UDialetoVersoes.h"

namespace {

TVersionsDialect MakePostgresVersionsDialect()
{
    TVersionsDialect d = SqliteVersionsDialect();

    d.ODSVersao = R"(SELECT SCRVERS.IDLINHA "ROWID", SCRVERS.CIDVERS, SCRVERS.CIDPROJ, SCRVERS.CIDDPVERS,
       SCRVERS.DDTFEVERS, SCRVERS.DDTESVERS, SCRVERS.CSITUVERS
  FROM SCRVERS
 WHERE SCRVERS.CIDPROJ = :CIDPROJ
   AND SCRVERS.CIDVERS = :CIDVERS)";

    d.IncluiMoldura = R"(INSERT INTO SCRSCRI
  (CIDVERS, CIDPROJ, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, CSCRISCRI, CSITUSCRI, ATENDIMENTO, TAREFA)
VALUES
  (:CIDVERS, :CIDPROJ, :CIDBLOC, :CIDTIPS, :NORDESCRI, LOCALTIMESTAMP(0),
   'ADMIN', :CSCRISCRI, 'A', 0, 0))";

    // SQLite's merge, with the destination typed and IDLINHA breaking ties of order.
    d.OQRExportaVersaoScripts = R"(INSERT INTO SCRSCRI
  (CIDVERS, CIDPROJ, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, CSCRISCRI, CSITUSCRI,
   ATENDIMENTO, TAREFA, LIQUIBASE_CHANGESET_XML)
SELECT CAST(:CIDVERS_DEST AS VARCHAR), CAST(:CIDPROJ_DEST AS VARCHAR), A.CIDBLOC, A.CIDTIPS,
       COALESCE((SELECT MAX(B.NORDESCRI)
                   FROM SCRSCRI B
                  WHERE B.CIDPROJ = :CIDPROJ_DEST
                    AND B.CIDVERS = :CIDVERS_DEST
                    AND B.CIDBLOC = A.CIDBLOC), 0)
         + ROW_NUMBER() OVER (PARTITION BY A.CIDBLOC ORDER BY A.NORDESCRI, A.IDLINHA),
       A.DDATASCRI, A.CLOGIUSUA, A.CSCRISCRI, A.CSITUSCRI, A.ATENDIMENTO, A.TAREFA, A.LIQUIBASE_CHANGESET_XML
  FROM SCRSCRI A
 WHERE A.CIDPROJ = :CIDPROJ_ORIG
   AND A.CIDVERS = :CIDVERS_ORIG
   AND A.CSITUSCRI = 'A'
   AND A.CIDBLOC NOT IN (1, 6)
   AND (A.CIDBLOC, A.CSCRISCRI) NOT IN (SELECT B.CIDBLOC, B.CSCRISCRI
                                          FROM SCRSCRI B
                                         WHERE B.CIDPROJ = :CIDPROJ_DEST
                                           AND B.CIDVERS = :CIDVERS_DEST)
 ORDER BY A.CIDBLOC, A.NORDESCRI)";
    d.OQRExportaVersaoChangeLogs = R"(INSERT INTO SCRCHGL
  (CIDVERS, CIDPROJ, NORDECHGL, CTIPOCHGL, DDATACHGL, CLOGIUSUA, CMODUCHGL, CCLIECHGL, CSITUCHGL,
   ATENDIMENTO, TAREFA, CCOMECHGL, CCMESCHGL)
SELECT CAST(:CIDVERS_DEST AS VARCHAR), CAST(:CIDPROJ_DEST AS VARCHAR),
       COALESCE((SELECT MAX(B.NORDECHGL)
                   FROM SCRCHGL B
                  WHERE B.CIDPROJ = :CIDPROJ_DEST
                    AND B.CIDVERS = :CIDVERS_DEST), 0)
         + ROW_NUMBER() OVER (ORDER BY A.NORDECHGL, A.IDLINHA),
       A.CTIPOCHGL, A.DDATACHGL, A.CLOGIUSUA, A.CMODUCHGL, A.CCLIECHGL, A.CSITUCHGL,
       A.ATENDIMENTO, A.TAREFA, A.CCOMECHGL, A.CCMESCHGL
  FROM SCRCHGL A
 WHERE A.CIDPROJ = :CIDPROJ_ORIG
   AND A.CIDVERS = :CIDVERS_ORIG
   AND A.CSITUCHGL = 'A'
 ORDER BY A.NORDECHGL)";

    d.ODSOcorrencias = R"(SELECT T.CIDVERS VERSAO, T.CIDPROJ PROJETO, T.CSCRISCRI, B.CDESCBLOC BLOCO,
       P.CDESCTIPS TIPO, T.CLOGIUSUA USUARIO, T.ATENDIMENTO CHAMADO, T.TAREFA DEMANDA
  FROM SCRSCRI T, SCRBLOC B, SCRTIPS P
 WHERE T.CIDBLOC = B.CIDBLOC
   AND T.CIDTIPS = P.CIDTIPS
   AND (%1)
 ORDER BY T.DDATASCRI DESC, T.IDLINHA DESC)";
    d.OcorrenciaPalavra = "maiusculas(T.CSCRISCRI) LIKE maiusculas(:%1) ESCAPE '' "
                          "OR maiusculas(T.CIDVERS) LIKE maiusculas(:%1) ESCAPE '' "
                          "OR maiusculas(T.CLOGIUSUA) LIKE maiusculas(:%1) ESCAPE '' "
                          "OR T.ATENDIMENTO::TEXT LIKE maiusculas(:%1) ESCAPE '' "
                          "OR T.TAREFA::TEXT LIKE maiusculas(:%1) ESCAPE ''";
    return d;
}

} // namespace

const TVersionsDialect& PostgresVersionsDialect()
{
    static const TVersionsDialect dialect = MakePostgresVersionsDialect();
    return dialect;
}
