#pragma once
// Console commands that move a catalogue in and out as CSV files, one per table.
#include "console/UComandos.h"

// -IMPORTACATALOGO <folder> [<date format>]: loads the folder's files into the empty catalogue
// of the settings, in one transaction, and prints each table's row count.
class TComandoImportaCatalogo : public TComandoConsole {
public:
    int Executa(const QStringList& AArgumentos) override;
};

// -EXPORTACATALOGO <folder>: writes the catalogue of the settings into the folder, one file per
// table, and prints each table's row count.
class TComandoExportaCatalogo : public TComandoConsole {
public:
    int Executa(const QStringList& AArgumentos) override;
};
