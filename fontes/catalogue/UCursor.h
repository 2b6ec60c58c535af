#pragma once
// What a catalogue dialect provides behind the session and the query class: a forward-only
// cursor over one statement's rows, and a connection that opens cursors and runs writing
// statements. Only the catalogue layer sees these.
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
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

class TConexaoCatalogo {
public:
    virtual ~TConexaoCatalogo() = default;
    // Prepares and binds a reading statement; the variables the statement does not name are
    // ignored. Raises ECatalogueError naming ANome.
    virtual std::unique_ptr<TCursorCatalogo> Abre(
        const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis)
        = 0;
    // Runs a writing statement; returns the key of the row it inserted (0 for other statements).
    virtual qint64 Executa(const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis) = 0;
    // A load of rows into ATabela's columns AColunas (the program's own names).
    virtual std::unique_ptr<TCargaCatalogo> Carga(const QString& ATabela, const QStringList& AColunas) = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual QString ServerVersion() const = 0;
    virtual const TCatalogueDialect& Dialect() const = 0;
    virtual const TMaintenanceDialect& MaintenanceDialect() const = 0;
    virtual const TVersionsDialect& VersionsDialect() const = 0;
};

// The one text of a catalogue failure: the statement's name, then the catalogue's message.
QString TextoErroCatalogo(const QString& ANome, const QString& AMensagem);
