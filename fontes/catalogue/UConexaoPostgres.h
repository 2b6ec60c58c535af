#pragma once
// The PostgreSQL catalogue: a database on a server, named by a connection URI, read and
// written straight through libpq.
#include "catalogue/UCursor.h"

// Whether ALogonDatabase names a PostgreSQL database (a postgresql:// or postgres:// URI).
bool EhUriPostgres(const QString& ALogonDatabase);

// The URI without its password (the login's and every "password" parameter), for messages and
// the status bar; a malformed URI too.
QString UriSemSenha(const QString& AUri);

// Connects to the database AUri names as AUsuario (empty: the URI's or libpq's default) with
// ASenha (empty: libpq's own sources, PGPASSWORD or the password file). With ACria, creates
// the schema, the catalogue function and the reference data in the database, refusing one
// that already holds a catalogue table; else refuses a database without the catalogue.
// A statement waits AEsperaBloqueioMs for another client's lock (then ECatalogueBusy); a
// connection lost between transactions is connected again by the next statement. Raises
// ECatalogueError naming the server, never showing the password.
std::unique_ptr<TConexaoCatalogo> AbreConexaoPostgres(
    const QString& AUri, const QString& AUsuario, const QString& ASenha, bool ACria, int AEsperaBloqueioMs);
