#pragma once
// The writing statements of the artifacts of one version (scripts and change-log entries):
// next order, insert, edit, order swap and delete; and the server clock. One set per dialect.
#include <QString>

struct TMaintenanceDialect {
    // The swap of a script or entry with its neighbour: the neighbour's order (column
    // "Vizinho", NULL when there is none) after or before :ORDEM1 among the active rows, and
    // the update that moves every row (of any situation) of order :DE to :PARA.
    struct TOrdenacao {
        QString VizinhoDepois;
        QString VizinhoAntes;
        QString Troca;
    };

    // Column "MaxOrdem": the highest order of the block (of the version), NULL without rows.
    QString BuscaMaxOrdem;
    QString BuscaMaxOrdemCL;
    QString IncluiScript;
    QString IncluiChangeLog;
    // Posting the editable columns of one row, addressed by :ROWID.
    QString GravaScript;
    QString GravaChangeLog;
    // The editable columns of one row as stored, addressed by :ROWID (no row: it is gone).
    QString EditavelScript;
    QString EditavelChangeLog;
    TOrdenacao OQROrdenScript;
    TOrdenacao OQROrdenaCL;
    QString ExcluiScript;
    QString ExcluiChangeLog;
    // Holds the version's row (:CIDPROJ, :CIDVERS) until the transaction ends, so that two
    // sessions changing the orders of one version take turns; empty where the transaction
    // itself serialises writers.
    QString TrancaVersao;
    // Column "ATUAL": the catalogue server's current date and time.
    QString DataBanco;
};

const TMaintenanceDialect& SqliteMaintenanceDialect();
const TMaintenanceDialect& PostgresMaintenanceDialect();
