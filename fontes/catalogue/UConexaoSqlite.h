#pragma once
// The SQLite catalogue: a file opened, read and written straight through SQLite's own
// interface.
#include "catalogue/UCursor.h"

// Opens the catalogue file; with ACria, creates it with the schema and reference data
// (refusing a file that exists), else refuses a file that does not exist or is not a
// catalogue. Raises ECatalogueError.
std::unique_ptr<TConexaoCatalogo> AbreConexaoSqlite(const QString& AArquivo, bool ACria);
