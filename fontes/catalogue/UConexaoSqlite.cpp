#include "catalogue/UConexaoSqlite.h"

#include "catalogue/UArquivosCatalogo.h"
#include "catalogue/UCatalogo.h"
#include "catalogue/UDialeto.h"
#include "catalogue/UDialetoManutencao.h"
#include "catalogue/UDialetoVersoes.h"
#include "catalogue/UMaiusculas.h"
#include "frame/UErros.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace {

void SqlConverteVersaoStrToNum(sqlite3_context* AContext, int, sqlite3_value** AArgs)
{
    if (sqlite3_value_type(AArgs[0]) == SQLITE_NULL) {
        sqlite3_result_null(AContext);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(AArgs[0]));
    sqlite3_result_int64(AContext, ConverteVersaoStrToNum(QString::fromUtf8(text)));
}

void RegisterCatalogueFunctions(sqlite3* ADb)
{
    for (const char* name : {"ConverteVersaoStrToNum", "converteversaostrtonum"}) {
        if (sqlite3_create_function(
                ADb, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SqlConverteVersaoStrToNum, nullptr, nullptr)
            != SQLITE_OK)
            throw ECatalogueError(
                QStringLiteral("Não foi possível registrar a função %1 no catálogo.").arg(QString::fromLatin1(name)));
    }
    // The searches compare through it: SQLite's upper() leaves accented letters as they are.
    if (sqlite3_create_function(
            ADb, "MAIUSCULAS", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SqlMaiusculas, nullptr, nullptr)
        != SQLITE_OK)
        throw ECatalogueError(QStringLiteral("Não foi possível registrar a função MAIUSCULAS no catálogo."));
}

struct TFechaSqlite {
    // The _v2 close waits for statements still open (a cursor outliving its session) instead
    // of failing.
    void operator()(sqlite3* ADb) const { sqlite3_close_v2(ADb); }
};
using TSqlitePtr = std::unique_ptr<sqlite3, TFechaSqlite>;

struct TFinalizaStatement {
    void operator()(sqlite3_stmt* AStatement) const { sqlite3_finalize(AStatement); }
};
using TStatementPtr = std::unique_ptr<sqlite3_stmt, TFinalizaStatement>;

QString MensagemSqlite(sqlite3* ADb)
{
    return QString::fromUtf8(sqlite3_errmsg(ADb));
}

// The failure of statement ANome. A write refused because the catalogue cannot be written (a
// read-only mount, a file the user may not change) says so in the user's words.
[[noreturn]] void Falha(sqlite3* ADb, const QString& ANome)
{
    if ((sqlite3_errcode(ADb) & 0xff) == SQLITE_READONLY)
        throw ECatalogueError(QStringLiteral("O catálogo %1 é somente leitura; nada foi alterado.")
                                  .arg(QString::fromUtf8(sqlite3_db_filename(ADb, "main"))));
    throw ECatalogueError(TextoErroCatalogo(ANome, MensagemSqlite(ADb)));
}

// Binds one value: integers as integers, null as NULL, the rest as text (bytes as UTF-8 text
// as they stand).
void Vincula(sqlite3_stmt* AStatement, int AIndex, const QVariant& AValue)
{
    if (AValue.isNull())
        sqlite3_bind_null(AStatement, AIndex);
    else if (AValue.typeId() == QMetaType::Int || AValue.typeId() == QMetaType::LongLong)
        sqlite3_bind_int64(AStatement, AIndex, AValue.toLongLong());
    else {
        const QByteArray text
            = AValue.typeId() == QMetaType::QByteArray ? AValue.toByteArray() : AValue.toString().toUtf8();
        sqlite3_bind_text(AStatement, AIndex, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

TStatementPtr Compila(sqlite3* ADb, const QString& ANome, const QString& ASql)
{
    const QByteArray sql = ASql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(ADb, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr);
    TStatementPtr statement(raw);
    if (prepared != SQLITE_OK)
        Falha(ADb, ANome);
    return statement;
}

// Prepares ASql and binds the variables it names.
TStatementPtr Prepara(sqlite3* ADb, const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis)
{
    TStatementPtr statement = Compila(ADb, ANome, ASql);
    for (auto it = AVariaveis.cbegin(); it != AVariaveis.cend(); ++it) {
        const int index
            = sqlite3_bind_parameter_index(statement.get(), (QLatin1Char(':') + it.key()).toUtf8().constData());
        if (index > 0)
            Vincula(statement.get(), index, it.value());
    }
    return statement;
}

// The load of a table: one INSERT prepared once and run for every row.
class TCargaSqlite : public TCargaCatalogo {
public:
    TCargaSqlite(sqlite3* ADb, const QString& ATabela, const QStringList& AColunas)
        : FDb(ADb)
        , FTabela(ATabela)
        , FStatement(Compila(ADb, ATabela,
              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(ATabela, AColunas.join(QStringLiteral(", ")),
                      QStringList(AColunas.size(), QStringLiteral("?")).join(QStringLiteral(", ")))))
    {
    }

    void Linha(const QVariantList& AValores) override
    {
        for (qsizetype i = 0; i < AValores.size(); ++i)
            Vincula(FStatement.get(), static_cast<int>(i + 1), AValores[i]);
        if (sqlite3_step(FStatement.get()) != SQLITE_DONE)
            Falha(FDb, FTabela);
        sqlite3_reset(FStatement.get());
    }
    void Fim() override { }

private:
    sqlite3* FDb;
    QString FTabela;
    TStatementPtr FStatement;
};

class TCursorSqlite : public TCursorCatalogo {
public:
    TCursorSqlite(TStatementPtr AStatement, QString ANome)
        : FStatement(std::move(AStatement))
        , FNome(std::move(ANome))
    {
    }

    bool Next() override
    {
        const int result = sqlite3_step(FStatement.get());
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            Falha(sqlite3_db_handle(FStatement.get()), FNome);
        return result == SQLITE_ROW;
    }
    int ColumnCount() const override { return sqlite3_column_count(FStatement.get()); }
    QString ColumnName(int AColumn) const override
    {
        return QString::fromUtf8(sqlite3_column_name(FStatement.get(), AColumn));
    }
    bool IsNull(int AColumn) const override { return sqlite3_column_type(FStatement.get(), AColumn) == SQLITE_NULL; }
    QString Text(int AColumn) const override
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement.get(), AColumn));
        return text ? QString::fromUtf8(text, sqlite3_column_bytes(FStatement.get(), AColumn)) : QString();
    }
    QByteArrayView Utf8(int AColumn) const override
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement.get(), AColumn));
        return text ? QByteArrayView(text, sqlite3_column_bytes(FStatement.get(), AColumn)) : QByteArrayView();
    }
    qint64 Integer(int AColumn) const override { return sqlite3_column_int64(FStatement.get(), AColumn); }
    QVariant Value(int AColumn) const override
    {
        switch (sqlite3_column_type(FStatement.get(), AColumn)) {
        case SQLITE_INTEGER: return QVariant(Integer(AColumn));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(FStatement.get(), AColumn));
        case SQLITE_NULL: return {};
        default: return Text(AColumn);
        }
    }

private:
    TStatementPtr FStatement;
    QString FNome;
};

class TConexaoSqlite : public TConexaoCatalogo {
public:
    // Opens the file as AFlags say (a link never followed: the caller gives the real path);
    // each connection is used by one thread at a time, so SQLite's own locking of the
    // connection is left out. A statement waits AEsperaBloqueioMs for another program's lock.
    // AImutavel reads a file nothing can change (a read-only mount) without locks or the index
    // file beside it.
    TConexaoSqlite(const QString& AArquivo, int AFlags, int AEsperaBloqueioMs, bool AImutavel = false)
        : FVigia(AArquivo)
    {
        const QString nome = AImutavel
            ? QString::fromUtf8(QUrl::fromLocalFile(AArquivo).toEncoded()) + QStringLiteral("?immutable=1")
            : AArquivo;
        sqlite3* raw = nullptr;
        const int opened = sqlite3_open_v2(nome.toUtf8().constData(), &raw,
            AFlags | (AImutavel ? SQLITE_OPEN_URI : 0) | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
        FDb.reset(raw);
        if (opened != SQLITE_OK)
            throw ECatalogueError(
                QStringLiteral("Não foi possível abrir o catálogo %1: %2").arg(AArquivo, MensagemSqlite(FDb.get())));
        sqlite3_busy_timeout(FDb.get(), AEsperaBloqueioMs);
        sqlite3_extended_result_codes(FDb.get(), 1);
        RegisterCatalogueFunctions(FDb.get());
        Execute(QStringLiteral("PRAGMA"), QStringLiteral("PRAGMA foreign_keys = ON"), {});
    }

    ~TConexaoSqlite() override
    {
        // Closing checkpoints the WAL into the file and deletes the -wal and -shm by name: with
        // its locks lost, this connection's WAL is stale and those names may be another
        // program's live files now.
        if (FVigia.Perdida())
            sqlite3_db_config(FDb.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }

    // Readers and a writer at once: a generation reading the catalogue never blocks a person
    // saving a script meanwhile. The mode stays with the file, so a connection that only
    // reads leaves it as it is.
    void UsaWal() { Execute(QStringLiteral("PRAGMA"), QStringLiteral("PRAGMA journal_mode = WAL"), {}); }

    // Whether the file could not be opened for writing (a read-only mount, a file the user
    // may not change, or a connection opened to read).
    bool SomenteLeitura() const { return sqlite3_db_readonly(FDb.get(), "main") == 1; }
    // Whether the last failure was a file SQLite could not open: beside a catalogue in WAL
    // mode it keeps an index file, which a read-only folder cannot take.
    bool NaoAbriu() const { return (sqlite3_errcode(FDb.get()) & 0xff) == SQLITE_CANTOPEN; }

    // Whether the last failure was another program holding the file past the busy timeout.
    bool Ocupado() const
    {
        const int code = sqlite3_errcode(FDb.get()) & 0xff;
        return code == SQLITE_BUSY || code == SQLITE_LOCKED;
    }

    // The tables a catalogue must hold; raises ECatalogueError naming the first one missing.
    void ConfereTabelas()
    {
        const auto cursor = Open(
            QStringLiteral("sqlite_master"), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), {});
        QStringList found;
        while (cursor->Next())
            found << cursor->Text(0).toUpper();
        for (const QString& table : Dialect().TabelasCatalogo)
            if (!found.contains(table))
                throw ECatalogueError(QStringLiteral("falta a tabela %1").arg(table));
    }

    std::unique_ptr<TCursorCatalogo> Open(
        const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis) override
    {
        return std::make_unique<TCursorSqlite>(PreparaConferida(ANome, ASql, AVariaveis), ANome);
    }

    qint64 Execute(const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis) override
    {
        Roda(ANome, ASql, AVariaveis);
        const bool inseriu
            = ASql.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) && sqlite3_changes(FDb.get()) > 0;
        return inseriu ? sqlite3_last_insert_rowid(FDb.get()) : 0;
    }

    qint64 Modify(const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis) override
    {
        Roda(ANome, ASql, AVariaveis);
        return sqlite3_changes(FDb.get());
    }

    std::unique_ptr<TCargaCatalogo> Load(const QString& ATabela, const QStringList& AColunas) override
    {
        return std::make_unique<TCargaSqlite>(FDb.get(), ATabela, AColunas);
    }

    // Every transaction writes: taking the write lock at its start lets a second writer wait
    // for it, where a read lock promoted later would fail at once to avoid a deadlock.
    void StartTransaction() override
    {
        FVigia.Confere();
        Execute(QStringLiteral("BEGIN"), QStringLiteral("BEGIN IMMEDIATE"), {});
    }
    void Commit() override { Execute(QStringLiteral("COMMIT"), QStringLiteral("COMMIT"), {}); }
    void Rollback() override
    {
        if (!sqlite3_get_autocommit(FDb.get()))
            sqlite3_exec(FDb.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    QString ServerVersion() const override
    {
        return QStringLiteral("SQLite %1").arg(QString::fromLatin1(sqlite3_libversion()));
    }
    QVariant DataVersion() override
    {
        const auto cursor = Open(QStringLiteral("data_version"), QStringLiteral("PRAGMA data_version"), {});
        return cursor->Next() ? QVariant(cursor->Integer(0)) : QVariant();
    }
    qint64 Sender() const override { return 0; }
    // Every connection sees the others' commits through the data version.
    std::unique_ptr<TEscutaCatalogo> Listen() override { return nullptr; }
    // A file has no line to lose.
    void CheckConnection() override { }
    const TCatalogueDialect& Dialect() const override { return SqliteDialect(); }
    const TMaintenanceDialect& MaintenanceDialect() const override { return SqliteMaintenanceDialect(); }
    const TVersionsDialect& VersionsDialect() const override { return SqliteVersionsDialect(); }

    // Notes the files and locks SQLite holds now that it has read the catalogue.
    void MarcaArquivos() { FVigia.Marca(); }

private:
    // A writing statement outside a transaction is a transaction of its own: the catalogue's
    // locks are checked before it, as at the start of every transaction.
    TStatementPtr PreparaConferida(const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis)
    {
        TStatementPtr statement = Prepara(FDb.get(), ANome, ASql, AVariaveis);
        if (!sqlite3_stmt_readonly(statement.get()) && sqlite3_get_autocommit(FDb.get()))
            FVigia.Confere();
        return statement;
    }

    // Runs the statement to its end; a lock held past the busy timeout is ECatalogueBusy.
    void Roda(const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis)
    {
        const TStatementPtr statement = PreparaConferida(ANome, ASql, AVariaveis);
        int result = SQLITE_ROW;
        while (result == SQLITE_ROW)
            result = sqlite3_step(statement.get());
        if (result == SQLITE_DONE)
            return;
        if (Ocupado())
            throw ECatalogueBusy(TextoErroCatalogo(ANome, MensagemSqlite(FDb.get())));
        Falha(FDb.get(), ANome);
    }

    TVigiaCatalogo FVigia;
    TSqlitePtr FDb;
};

} // namespace

namespace {

// Opens an existing catalogue into AConexao and checks that it is one before anything is
// written.
void AbreCatalogoExistente(
    std::unique_ptr<TConexaoSqlite>& AConexao, const QString& AArquivo, bool ASomenteLeitura, int AEsperaBloqueioMs)
{
    AConexao = std::make_unique<TConexaoSqlite>(
        AArquivo, ASomenteLeitura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, AEsperaBloqueioMs);
    try {
        AConexao->ConfereTabelas();
    } catch (const ECatalogueError&) {
        if (!AConexao->NaoAbriu())
            throw;
        // A catalogue in WAL mode in a folder that cannot take its index file (a read-only
        // mount): no program can be writing it there, so it is read as it stands.
        AConexao.reset();
        AConexao = std::make_unique<TConexaoSqlite>(AArquivo, SQLITE_OPEN_READONLY, AEsperaBloqueioMs, true);
        AConexao->ConfereTabelas();
    }
    if (!AConexao->SomenteLeitura())
        AConexao->UsaWal();
    AConexao->MarcaArquivos();
}

} // namespace

std::unique_ptr<TConexaoCatalogo> AbreConexaoSqlite(
    const QString& AArquivo, bool ACria, bool ASomenteLeitura, int AEsperaBloqueioMs)
{
    const QFileInfo info(AArquivo);
    if (ACria && (info.exists() || info.isSymLink()))
        throw ECatalogueError(QStringLiteral("O catálogo %1 já existe; nada foi alterado.").arg(AArquivo));
    if (!ACria && !info.exists())
        throw ECatalogueError(QStringLiteral("O catálogo %1 não existe. Crie-o com -CRIACATALOGO.").arg(AArquivo));
    // SQLite would open a device or a FIFO, and create its journal beside it.
    if (!ACria && !info.isFile())
        throw ECatalogueError(
            QStringLiteral("O catálogo %1 não é um arquivo comum (uma pasta, um dispositivo...); nada foi aberto.")
                .arg(AArquivo));

    std::unique_ptr<TConexaoSqlite> conexao;
    try {
        if (!ACria) {
            AbreCatalogoExistente(conexao, info.canonicalFilePath(), ASomenteLeitura, AEsperaBloqueioMs);
            return conexao;
        }
        conexao
            = std::make_unique<TConexaoSqlite>(AArquivo, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, AEsperaBloqueioMs);
        conexao->UsaWal();
        conexao->StartTransaction();
        try {
            for (const QString& statement : conexao->Dialect().CriaCatalogo)
                conexao->Execute(QStringLiteral("CriaCatalogo"), statement, {});
        } catch (...) {
            conexao->Rollback();
            throw;
        }
        conexao->Commit();
        conexao->MarcaArquivos();
        return conexao;
    } catch (const EBrimlowError& e) {
        const bool ocupado = conexao && conexao->Ocupado();
        conexao.reset();
        if (ACria)
            QFile::remove(AArquivo);
        if (ocupado)
            throw ECatalogueError(QStringLiteral("O catálogo %1 está ocupado por outro programa (esperados %2 s); "
                                                 "tente de novo mais tarde.")
                                      .arg(AArquivo)
                                      .arg(AEsperaBloqueioMs / 1000.0));
        throw ECatalogueError(
            QStringLiteral("O arquivo %1 não é um catálogo do Brimlow: %2").arg(AArquivo, e.Message()));
    }
}
