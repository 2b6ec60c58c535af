#pragma once
// What a catalogue dialect provides behind the session and the query class: a forward-only
// cursor over one statement's rows, and a connection that opens cursors and runs writing
// statements. Outside the catalogue layer only the session hands them on.
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

struct TCatalogueDialect;
struct TMaintenanceDialect;
struct TVersionsDialect;

class TCursorCatalogo {
public:
    virtual ~TCursorCatalogo() = default;
    // Moves to the next row; false after the last one.
    virtual bool Next() = 0;
    virtual int ColumnCount() const = 0;
    virtual QString ColumnName(int AColumn) const = 0;
    virtual bool IsNull(int AColumn) const = 0;
    virtual QString Text(int AColumn) const = 0;
    // The text's UTF-8 bytes as the catalogue holds them (null reads as empty), valid until
    // the next row: a long text reaches a file without a QString in between.
    virtual QByteArrayView Utf8(int AColumn) const = 0;
    virtual qint64 Integer(int AColumn) const = 0;
    // The value with the column's own type: integer, real, text or null.
    virtual QVariant Value(int AColumn) const = 0;
};

// Rows written one after another into one table, the way the dialect loads them fastest
// (inside the caller's transaction).
class TCargaCatalogo {
public:
    virtual ~TCargaCatalogo() = default;
    // One row: its values in the order of the columns the load was opened with; null is NULL,
    // bytes are UTF-8 text.
    virtual void Linha(const QVariantList& AValores) = 0;
    // Ends the load. Raises ECatalogueError, naming the table, when a row is refused; a load
    // dropped before its end is abandoned.
    virtual void Fim() = 0;
};

// How long a statement waits for another client's lock on the catalogue before it fails.
inline constexpr int C_ESPERA_BLOQUEIO_MS = 5000;

// A notice one client of the catalogue sent the others: its text and its sender.
struct TAvisoCatalogo {
    QString Texto;
    qint64 Remetente = 0;
};

// A line to the catalogue of its own that only listens for the clients' notices.
class TEscutaCatalogo {
public:
    virtual ~TEscutaCatalogo() = default;
    // The descriptor that becomes readable when notices arrive (or the line drops).
    virtual qintptr Descritor() const = 0;
    // The notices arrived so far. Raises ECatalogueError when the line is lost.
    virtual QList<TAvisoCatalogo> Le() = 0;
};

class TConexaoCatalogo {
public:
    virtual ~TConexaoCatalogo() = default;
    // Prepares and binds a reading statement; the variables the statement does not name are
    // ignored. Raises ECatalogueError naming ANome.
    virtual std::unique_ptr<TCursorCatalogo> Open(
        const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis)
        = 0;
    // Runs a writing statement; returns the key of the row it inserted (0 for other statements).
    virtual qint64 Execute(const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis) = 0;
    // Runs an UPDATE or DELETE; returns how many rows it changed.
    virtual qint64 Modify(const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis) = 0;
    // A load of rows into ATabela's columns AColunas (the program's own names).
    virtual std::unique_ptr<TCargaCatalogo> Load(const QString& ATabela, const QStringList& AColunas) = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual QString ServerVersion() const = 0;
    // A number that changes whenever another connection commits a change to the catalogue;
    // null where the clients tell their changes through notices instead.
    virtual QVariant DataVersion() = 0;
    // Who this connection is as the sender of notices (0 where there are none).
    virtual qint64 Sender() const = 0;
    // A new line listening for the clients' notices; null where the catalogue carries none.
    virtual std::unique_ptr<TEscutaCatalogo> Listen() = 0;
    // Makes sure the line is up outside a transaction, connecting it again when it was lost;
    // raises ECatalogueError while the server is still away.
    virtual void CheckConnection() = 0;
    virtual const TCatalogueDialect& Dialect() const = 0;
    virtual const TMaintenanceDialect& MaintenanceDialect() const = 0;
    virtual const TVersionsDialect& VersionsDialect() const = 0;

    // Told, on the thread that ran the statement, when the line to the catalogue server is
    // lost (false) and when it is back (true).
    std::function<void(bool)> OnConnectionChange;
};

// The one text of a catalogue failure: the statement's name, then the catalogue's message.
QString TextoErroCatalogo(const QString& ANome, const QString& AMensagem);
