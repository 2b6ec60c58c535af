// The CSV files' statements written for PostgreSQL: a read-only transaction at repeatable
// read gives every table from one snapshot; keys are ordered under the "C" collation (code
// point order, as on SQLite) whatever the database's locale; and since libpq hands over a
// whole result at once, the rows come through a server cursor a batch at a time.
#include "catalogue/UDialetoCsv.h"

namespace {

TCsvDialect MakePostgresCsvDialect()
{
    TCsvDialect d = SqliteCsvDialect();
    d.IniciaLeitura = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
    d.OrdemTexto = R"(%1 COLLATE "C")";
    d.DeclaraCursor = "DECLARE EXPORTACAO NO SCROLL CURSOR FOR %1";
    d.LoteCursor = "FETCH FORWARD 1000 FROM EXPORTACAO";
    d.FechaCursor = "CLOSE EXPORTACAO";
    return d;
}

} // namespace

const TCsvDialect& PostgresCsvDialect()
{
    static const TCsvDialect dialect = MakePostgresCsvDialect();
    return dialect;
}
