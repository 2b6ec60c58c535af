#pragma once
// The statements of the catalogue's CSV files (export and import), one set per dialect. The
// table and column names they are completed with are the program's own.
#include <QString>

struct TCsvDialect {
    // Starts the reading of an export: one view of the catalogue for every table, without
    // holding other writers back.
    QString IniciaLeitura;
    // A table's rows: %1 the columns, %2 the table, %3 the key's columns in order.
    QString LeTabela;
    // One text column of a key (%1) as the order compares it: code point by code point, the
    // same on every dialect and every server locale.
    QString OrdemTexto;
    // Where the dialect's cursor holds a whole result in memory, the rows come in batches: a
    // cursor declared over the statement (%1), batch after batch fetched until one comes
    // empty, then closed. Empty where a statement already hands its rows one at a time.
    QString DeclaraCursor;
    QString LoteCursor;
    QString FechaCursor;
    // Column "LINHAS" (1) when table %1 has a row; no row when it has none.
    QString TemLinhas;
};

const TCsvDialect& SqliteCsvDialect();
const TCsvDialect& PostgresCsvDialect();
