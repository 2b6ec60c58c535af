#pragma once
// Every SQL text of the program, one set per catalogue dialect. Windows and generators ask
// for a statement by the name of the dataset or statement component it stands for.
#include <QString>
#include <QStringList>

struct TCatalogueDialect {
    QString Name;
    // Catalogue creation: tables, indexes and reference data, run in this order.
    QStringList CriaCatalogo;
    // Tables a file must hold to count as a catalogue.
    QStringList TabelasCatalogo;

    // Reading statements.
    QString ODSProjetos;
    QString ODSVersoes;
    QString ODSVersoes_Gera;
    QString ODSUrlP;
    QString ODSUrlV;
    QString ODSBlocos;
    QString ODSTips;
    QString ODSScripts;
    QString ODSChangeLogs;
    QString ODSGeraScripts;
    QString ODSGeraChangeLogs;
    // The texts of the version's active object scripts, in the order of ODSGeraScripts: the
    // files a repository fetches ahead, read without the other scripts' texts.
    QString ODSGeraObjetos;
    // The generator's version row (its component is also named "ODSVersoes").
    QString ODSVersaoGerador;
    QString ODSBuscaURLs;

    // Tells the other clients about a change (:AVISO, its description) when the transaction
    // commits, and listens for what they tell; empty where the clients see the changes
    // otherwise.
    QString AvisaAlteracao;
    QString EscutaAvisos;
};

const TCatalogueDialect& SqliteDialect();
const TCatalogueDialect& PostgresDialect();
