#pragma once
// The catalogue session and its queries: a thin layer over the dialect's connection that
// keeps the names the rest of the program uses (logon settings, connected flag, named bind
// variables, rows read by column name).
#include "catalogue/UCursor.h"
#include "catalogue/UDialeto.h"
#include "catalogue/UDialetoManutencao.h"
#include "catalogue/UDialetoVersoes.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

class TCatalogueSession {
public:
    TCatalogueSession();
    ~TCatalogueSession();
    TCatalogueSession(const TCatalogueSession&) = delete;
    TCatalogueSession& operator=(const TCatalogueSession&) = delete;

    QString LogonDatabase;
    QString LogonUsername;
    QString LogonPassword;
    // Set before LogOn by work that only reads: a catalogue file is then never created nor
    // changed, not even its journal mode.
    bool SomenteLeitura = false;
    // How long a statement waits for another client's lock before it fails with
    // ECatalogueBusy; read at logon.
    int EsperaBloqueioMs = C_ESPERA_BLOQUEIO_MS;

    // Opens the catalogue that LogonDatabase names: a SQLite file, or a PostgreSQL database
    // when it is a postgresql:// (postgres://) URI, logging on with LogonUsername and
    // LogonPassword (an empty password leaves it to the client library's own sources).
    // Raises ECatalogueError when the file or database does not exist or is not a
    // catalogue. Never creates a file.
    void LogOn();
    void LogOff();
    bool Connected() const;
    // Creates a new catalogue (schema and reference data) in the file LogonDatabase names, or
    // in the existing database its URI names, and leaves the session logged on to it; refuses
    // a file that already exists, or a database that already holds a catalogue table.
    void CriaCatalogo();

    // The file LogonDatabase resolves to: absolute, or relative to the executable's folder;
    // a name without extension gets ".sqlite". A URI is given back without its password.
    QString CatalogueFile() const;
    // The files of a catalogue kept in a file: CatalogueFile and those SQLite keeps beside it
    // (-wal, -shm, -journal); none for a catalogue on a server.
    QStringList ArquivosDoCatalogo() const;
    // The catalogue as messages and the status bar name it: LogonDatabase, a URI without its
    // password.
    QString NomeCatalogo() const;
    // The catalogue's engine and version ("SQLite 3.40.1", "PostgreSQL 15.4 (dbname)").
    QString ServerVersion() const;
    // For a catalogue on a server, its version and database as the status bar shows them
    // after the catalogue's name; empty for a file or without logon.
    QString ServidorConectado() const;
    // The statements of the session's dialect: reading and writing, those of maintenance and
    // those of housekeeping and search (SQLite's before logon).
    const TCatalogueDialect& Dialect() const;
    const TMaintenanceDialect& MaintenanceDialect() const;
    const TVersionsDialect& VersionsDialect() const;

    // Runs a writing statement with its bind variables; returns the key of the row it
    // inserted (0 for other statements). Raises ECatalogueError on failure.
    qint64 Execute(const QString& ASql, const QVariantMap& AVariables = {});
    // Runs an UPDATE or DELETE with its bind variables; returns how many rows it changed.
    qint64 Modify(const QString& ASql, const QVariantMap& AVariables = {});
    // A load of many rows into one table, each row its values in the order of AColumns; the
    // dialect's fastest way (COPY on PostgreSQL, one prepared insert on SQLite). For the
    // program's own table and column names only; run it inside a transaction.
    std::unique_ptr<TCargaCatalogo> Load(const QString& ATable, const QStringList& AColumns);
    // Runs AWork inside one transaction: committed when it returns, rolled back when it raises.
    template <class TWork> void InTransaction(TWork&& AWork)
    {
        StartTransaction();
        try {
            AWork();
        } catch (...) {
            Rollback();
            throw;
        }
        Commit();
    }
    void StartTransaction();
    void Commit();
    void Rollback();

    // Seeing the other clients' changes: a number that changes when another connection
    // commits (null where notices travel instead), who this session is as a notices' sender,
    // and a new line listening for the notices (null where there are none).
    QVariant DataVersion();
    qint64 Sender() const;
    std::unique_ptr<TEscutaCatalogo> Listen();
    // Connects a lost connection to the catalogue server again (outside a transaction);
    // raises ECatalogueError while the server is away.
    void CheckConnection();
    // Told, on the thread that ran the statement, when the connection to a catalogue server
    // is lost (false) and when a later statement has connected it again (true). Kept across
    // logons.
    void SetOnConnectionChange(std::function<void(bool)> AAviso);

private:
    friend class TCatalogueQuery;
    void Open(bool ACreate);
    TConexaoCatalogo& Conexao() const;
    std::unique_ptr<TConexaoCatalogo> FConexao;
    std::function<void(bool)> FOnConnectionChange;
};

// Loads the logon settings into the session without logging on; always returns true.
bool CarregaSessao(TCatalogueSession& ASession);

// A reading statement, named after its dataset: the only reader of the catalogue. Rows are
// read forward straight from the dialect's cursor (a column becomes text only when it is
// read); First re-runs the statement so that a reader can rewind without the whole result
// being cached.
class TCatalogueQuery {
public:
    TCatalogueQuery(TCatalogueSession& ASession, const QString& AName, const QString& ASql);
    ~TCatalogueQuery();
    TCatalogueQuery(const TCatalogueQuery&) = delete;
    TCatalogueQuery& operator=(const TCatalogueQuery&) = delete;

    const QString& Name() const { return FName; }
    void SetVariable(const QString& AName, const QVariant& AValue);
    // Runs the statement and positions on the first row; raises ECatalogueError on failure.
    void Open();
    void Close();
    bool Active() const { return FActive; }
    bool Eof() const { return FEof; }
    void Next();
    void First();

    // The columns of the open statement, in their order (names as the catalogue gives them).
    int ColumnCount() const;
    QString ColumnName(int AColumn) const;
    // Column values of the current row by column name (without regard to case).
    QVariant Field(const QString& AColumn) const;
    bool FieldIsNull(const QString& AColumn) const;
    QString FieldAsString(const QString& AColumn) const; // null reads as empty
    // The text's UTF-8 bytes, valid until the row changes; null reads as empty.
    QByteArrayView FieldAsUtf8(const QString& AColumn) const;
    qint64 FieldAsInteger(const QString& AColumn) const; // null reads as 0
    QDateTime FieldAsDate(const QString& AColumn) const; // null reads as invalid
    QDate FieldAsDay(const QString& AColumn) const;      // the calendar day; null reads as invalid

private:
    int ColumnIndex(const QString& AColumn) const;
    TCatalogueSession& FSession;
    QString FName;
    QString FSql;
    QVariantMap FVariables;
    std::unique_ptr<TCursorCatalogo> FCursor;
    // Column positions by name, found once per opening. A query reads a handful of columns:
    // comparing the names of a short list costs less per field than hashing the name.
    mutable std::vector<std::pair<QString, int>> FColumns;
    bool FActive = false;
    bool FEof = true;
};

// Dates are stored as text "YYYY-MM-DD HH:MM:SS", optionally with milliseconds.
QDateTime CatalogueTextToDate(const QString& AText);
QString CatalogueDateToText(const QDateTime& ADate);
// The calendar day a date text starts with; invalid when it starts with none.
QDate CatalogueTextToDay(QByteArrayView AText);
// Maps a dotted version string to a number that orders versions numerically; a version too
// large for the number (a first group from 9224 on) maps to the largest qint64.
qint64 ConverteVersaoStrToNum(const QString& AVersao);
