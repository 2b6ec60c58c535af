#pragma once
// Moving a catalogue from one dialect to another: every row of every table, into an empty
// catalogue, in one transaction.
#include <QList>
#include <QString>

class TCatalogueSession;

struct TTabelaCopiada {
    QString Tabela;
    qint64 Linhas = 0;
};

// Logs ADestino on to the catalogue its LogonDatabase names, creating the schema first in a
// file that does not exist or in a database without the catalogue's tables. Refuses a name
// that is, or resolves to, something other than a regular file (a folder, a device).
void AbreDestinoCopia(TCatalogueSession& ADestino);

// Copies every row of AOrigem's catalogue into ADestino's in one transaction (the reference
// rows of the destination give way to the source's) and returns each table's row count.
// Refuses, copying nothing, a destination that holds any project, version, script, entry or
// location. Raises ECatalogueError; a failure leaves the destination as it was.
QList<TTabelaCopiada> CopiaCatalogo(TCatalogueSession& AOrigem, TCatalogueSession& ADestino);
