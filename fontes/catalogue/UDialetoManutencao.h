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
    // One row of SCRSCRI (SCRCHGL) named by its identity: :ROWID, and where a key may be given
    // again to a new row, its creation time :CRIACAO and creator :CRIADOR.
    QString ChaveScript;
    QString ChaveChangeLog;
    // Writing one row: %1 the table, %2 the assignments ("COLUMN = :COLUMN", comma-separated),
    // %3 the conditions (the row's key and each column's MantemTexto or MantemNumero, joined
    // by AND).
    QString GravaLinha;
    // Deleting one row: %1 the table, %2 the conditions.
    QString ExcluiLinha;
    // That column %1 still holds the value the window read, :%2: a text (empty and NULL
    // alike) or a number (NULL equal to NULL).
    QString MantemTexto;
    QString MantemNumero;
    // Where one row is: columns "Bloco" (scripts only), "Ordem" and "Situacao"; no row when
    // it is gone.
    QString PosicaoScript;
    QString PosicaoChangeLog;
    TOrdenacao OQROrdenScript;
    TOrdenacao OQROrdenaCL;
    // Holds the version's row (:CIDPROJ, :CIDVERS) until the transaction ends, so that two
    // sessions changing the orders of one version take turns; empty where the transaction
    // itself serialises writers.
    QString TrancaVersao;
    // Column "ATUAL": the catalogue server's current date and time.
    QString DataBanco;
};

const TMaintenanceDialect& SqliteMaintenanceDialect();
const TMaintenanceDialect& PostgresMaintenanceDialect();
