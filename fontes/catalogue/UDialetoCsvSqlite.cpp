// The CSV files' statements written for SQLite: a deferred transaction reads one snapshot of
// the file (write-ahead log) and takes no write lock; SQLite compares texts byte by byte, in
// code point order for UTF-8, and steps through a result row by row.
#include "catalogue/UDialetoCsv.h"

namespace {

TCsvDialect MakeSqliteCsvDialect()
{
    TCsvDialect d;
    d.IniciaLeitura = "BEGIN DEFERRED";
    d.LeTabela = "SELECT %1 FROM %2 ORDER BY %3";
    d.OrdemTexto = "%1";
    d.TemLinhas = "SELECT 1 LINHAS FROM %1 LIMIT 1";
    return d;
}

} // namespace

const TCsvDialect& SqliteCsvDialect()
{
    static const TCsvDialect dialect = MakeSqliteCsvDialect();
    return dialect;
}
