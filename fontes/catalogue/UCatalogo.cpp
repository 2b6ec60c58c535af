#include "catalogue/UCatalogo.h"

#include "frame/UAmbiente.h"
#include "frame/UErros.h"
#include "frame/UMainIni.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

namespace {

QAtomicInteger<int> LConnectionCounter;

void SqlConverteVersaoStrToNum(sqlite3_context* AContext, int, sqlite3_value** AArgs)
{
    if (sqlite3_value_type(AArgs[0]) == SQLITE_NULL) {
        sqlite3_result_null(AContext);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(AArgs[0]));
    sqlite3_result_int64(AContext, ConverteVersaoStrToNum(QString::fromUtf8(text)));
}

sqlite3* SqliteHandle(const QSqlDatabase& ADatabase)
{
    const QVariant handle = ADatabase.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw ECatalogueError(QStringLiteral("Conexão ao catálogo sem acesso ao SQLite."));
    return *static_cast<sqlite3* const*>(handle.constData());
}

void RegisterCatalogueFunctions(const QSqlDatabase& ADatabase)
{
    sqlite3* db = SqliteHandle(ADatabase);
    for (const char* name : {"ConverteVersaoStrToNum", "converteversaostrtonum"}) {
        if (sqlite3_create_function(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    SqlConverteVersaoStrToNum, nullptr, nullptr) != SQLITE_OK)
            throw ECatalogueError(QStringLiteral("Não foi possível registrar a função %1 no catálogo.")
                                      .arg(QString::fromLatin1(name)));
    }
}

QString DescribeError(const QSqlError& AError)
{
    QString text = AError.databaseText();
    if (text.isEmpty())
        text = AError.text();
    return text;
}

} // namespace

qint64 ConverteVersaoStrToNum(const QString& AVersao)
{
    // Four groups of up to five digits each: 17.1.1 < 17.1.10 < 17.2.
    qint64 result = 0;
    const QStringList parts = AVersao.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        qint64 group = 0;
        if (i < parts.size()) {
            for (const QChar c : parts[i]) {
                if (!c.isDigit())
                    break;
                group = qMin<qint64>(group * 10 + c.digitValue(), 99999);
            }
        }
        result = result * 100000 + group;
    }
    return result;
}

QDateTime CatalogueTextToDate(const QString& AText)
{
    if (AText.isEmpty())
        return {};
    QDateTime date = QDateTime::fromString(AText.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!date.isValid())
        date = QDateTime::fromString(AText.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!date.isValid())
        date = QDateTime(QDate::fromString(AText.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return date;
}

QString CatalogueDateToText(const QDateTime& ADate)
{
    return ADate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool CarregaSessao(TCatalogueSession& ASession)
{
    const TLogonSettings logon = LeLogon();
    ASession.LogonDatabase = logon.LogonDatabase;
    ASession.LogonUsername = logon.LogonUsername;
    ASession.LogonPassword = logon.LogonPassword;
    return true;
}

// ---------------------------------------------------------------------------------------

TCatalogueSession::TCatalogueSession()
    : FConnectionName(QStringLiteral("brimlow-catalogue-%1").arg(LConnectionCounter.fetchAndAddRelaxed(1)))
{
}

TCatalogueSession::~TCatalogueSession()
{
    LogOff();
}

QString TCatalogueSession::CatalogueFile() const
{
    QString name = LogonDatabase.trimmed();
    if (name.isEmpty())
        return {};
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".sqlite");
    return QDir::cleanPath(QDir(ExecutableFolder()).absoluteFilePath(name));
}

void TCatalogueSession::LogOn()
{
    Open(false);
}

void TCatalogueSession::CriaCatalogo()
{
    Open(true);
}

void TCatalogueSession::Open(bool ACreate)
{
    LogOff();
    const QString file = CatalogueFile();
    if (file.isEmpty())
        throw ECatalogueError(QStringLiteral("Nenhum catálogo configurado (LogonDatabase vazio)."));
    const bool exists = QFileInfo::exists(file);
    if (ACreate && exists)
        throw ECatalogueError(QStringLiteral("O catálogo %1 já existe; nada foi alterado.").arg(file));
    if (!ACreate && !exists)
        throw ECatalogueError(QStringLiteral("O catálogo %1 não existe. Crie-o com -CRIACATALOGO.").arg(file));

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnectionName);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const QString reason = DescribeError(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(FConnectionName);
            throw ECatalogueError(QStringLiteral("Não foi possível abrir o catálogo %1: %2").arg(file, reason));
        }
    }
    try {
        RegisterCatalogueFunctions(Database());
        Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        if (ACreate) {
            InTransaction([this] {
                for (const QString& statement : Dialect().CriaCatalogo)
                    Execute(statement);
            });
            return;
        }
        QSqlQuery tables(Database());
        if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            throw ECatalogueError(DescribeError(tables.lastError()));
        QStringList found;
        while (tables.next())
            found << tables.value(0).toString().toUpper();
        for (const QString& table : Dialect().TabelasCatalogo)
            if (!found.contains(table))
                throw ECatalogueError(QStringLiteral("falta a tabela %1").arg(table));
    } catch (const EBrimlowError& e) {
        LogOff();
        if (ACreate)
            QFile::remove(file);
        throw ECatalogueError(QStringLiteral("O arquivo %1 não é um catálogo do Brimlow: %2").arg(file, e.Message()));
    }
}

void TCatalogueSession::LogOff()
{
    if (!QSqlDatabase::contains(FConnectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
}

bool TCatalogueSession::Connected() const
{
    return QSqlDatabase::contains(FConnectionName) && Database().isOpen();
}

QString TCatalogueSession::ServerVersion() const
{
    return QStringLiteral("SQLite %1").arg(QString::fromLatin1(sqlite3_libversion()));
}

const TCatalogueDialect& TCatalogueSession::Dialect() const
{
    return SqliteDialect();
}

QSqlDatabase TCatalogueSession::Database() const
{
    return QSqlDatabase::database(FConnectionName, false);
}

void TCatalogueSession::Execute(const QString& ASql, const QVariantMap& AVariables)
{
    QSqlQuery query(Database());
    if (!query.prepare(ASql))
        throw ECatalogueError(DescribeError(query.lastError()));
    for (auto it = AVariables.cbegin(); it != AVariables.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!query.exec())
        throw ECatalogueError(DescribeError(query.lastError()));
}

void TCatalogueSession::StartTransaction()
{
    if (!Database().transaction())
        throw ECatalogueError(DescribeError(Database().lastError()));
}

void TCatalogueSession::Commit()
{
    if (!Database().commit())
        throw ECatalogueError(DescribeError(Database().lastError()));
}

void TCatalogueSession::Rollback()
{
    Database().rollback();
}

// ---------------------------------------------------------------------------------------

TCatalogueQuery::TCatalogueQuery(TCatalogueSession& ASession, const QString& AName, const QString& ASql)
    : FSession(ASession), FName(AName), FSql(ASql)
{
}

void TCatalogueQuery::SetVariable(const QString& AName, const QVariant& AValue)
{
    FVariables.insert(AName, AValue);
}

TCatalogueQuery::~TCatalogueQuery()
{
    Close();
}

void TCatalogueQuery::Open()
{
    Close();
    sqlite3* db = SqliteHandle(FSession.Database());
    const QByteArray sql = FSql.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &FStatement, nullptr) != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        Close();
        throw ECatalogueError(QStringLiteral("%1: %2").arg(FName, error));
    }
    for (auto it = FVariables.cbegin(); it != FVariables.cend(); ++it) {
        const int index = sqlite3_bind_parameter_index(FStatement, (QLatin1Char(':') + it.key()).toUtf8().constData());
        if (index <= 0)
            continue;
        const QVariant& value = it.value();
        if (value.isNull())
            sqlite3_bind_null(FStatement, index);
        else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(FStatement, index, value.toLongLong());
        else {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(FStatement, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }
    FColumns.clear();
    FActive = true;
    Next();
}

void TCatalogueQuery::Close()
{
    sqlite3_finalize(FStatement);
    FStatement = nullptr;
    FActive = false;
    FEof = true;
}

void TCatalogueQuery::Next()
{
    const int result = sqlite3_step(FStatement);
    FEof = result != SQLITE_ROW;
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        throw ECatalogueError(
            QStringLiteral("%1: %2").arg(FName, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(FStatement)))));
}

void TCatalogueQuery::First()
{
    Open();
}

int TCatalogueQuery::ColumnIndex(const QString& AColumn) const
{
    if (const auto it = FColumns.constFind(AColumn); it != FColumns.cend())
        return it.value();
    int index = -1;
    for (int i = 0; FStatement && i < sqlite3_column_count(FStatement); ++i)
        if (QString::fromUtf8(sqlite3_column_name(FStatement, i)).compare(AColumn, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    if (index < 0)
        throw ECatalogueError(QStringLiteral("%1: coluna %2 inexistente").arg(FName, AColumn));
    FColumns.insert(AColumn, index);
    return index;
}

QVariant TCatalogueQuery::Field(const QString& AColumn) const
{
    if (FEof)
        return {};
    const int index = ColumnIndex(AColumn);
    switch (sqlite3_column_type(FStatement, index)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(FStatement, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(FStatement, index));
    case SQLITE_NULL:
        return {};
    default:
        return FieldAsString(AColumn);
    }
}

QString TCatalogueQuery::FieldAsString(const QString& AColumn) const
{
    if (FEof)
        return {};
    const int index = ColumnIndex(AColumn);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement, index));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(FStatement, index)) : QString();
}

qint64 TCatalogueQuery::FieldAsInteger(const QString& AColumn) const
{
    return FEof ? 0 : sqlite3_column_int64(FStatement, ColumnIndex(AColumn));
}

QDateTime TCatalogueQuery::FieldAsDate(const QString& AColumn) const
{
    return CatalogueTextToDate(FieldAsString(AColumn));
}

QDate TCatalogueQuery::FieldAsDay(const QString& AColumn) const
{
    // Reads the day straight from the text: no local-time conversion per row.
    return QDate::fromString(FieldAsString(AColumn).left(10), Qt::ISODate);
}
