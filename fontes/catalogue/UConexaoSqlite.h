#pragma once
// The SQLite catalogue: a file opened, read and written straight through SQLite's own
// interface.
#include "catalogue/UCursor.h"

// Opens the catalogue file; with ACria, creates it with the schema and reference data
// (refusing a file, or a link, that exists), else refuses a file that does not exist, is not a
// regular file (a folder, a device, a FIFO, or a link to one) or is not a catalogue, having
// changed nothing. With ASomenteLeitura the file is only read, never changed. A catalogue that
// cannot be written (a read-only mount) is read, and a write then says so. A statement waits
// AEsperaBloqueioMs for another program's lock. Raises ECatalogueError.
std::unique_ptr<TConexaoCatalogo> AbreConexaoSqlite(
    const QString& AArquivo, bool ACria, bool ASomenteLeitura, int AEsperaBloqueioMs);
