#pragma once
// The SQLite catalogue: a file opened through QtSql, read and written straight through the
// SQLite statement interface on the same connection.
#include "catalogue/UCursor.h"

class QSqlDatabase;

// Opens the catalogue file; with ACria, creates it with the schema and reference data
// (refusing a file that exists), else refuses a file that does not exist or is not a
// catalogue. Raises ECatalogueError.
std::unique_ptr<TConexaoCatalogo> AbreConexaoSqlite(const QString& AArquivo, const QString& ANomeConexao, bool ACria);
