/*
 * Holds one catalogue connection behind TCatalogueSession and reads results through
 * TCatalogueQuery. The connection is PostgreSQL when LogonDatabase is a Postgres URI, otherwise a
 * SQLite file resolved against the executable's folder. Open drops any previous connection first.
 * Most calls go through Conexao, which raises when there is no connection, while the dialect
 * getters fall back to SQLite's. A query keeps its SQL and variables, opens a cursor on Open and
 * stands on the first row, and caches column positions by name. Also converts catalogue date text
 * and version strings.
 */
#include "catalogue/UCatalogo.h"

#include "catalogue/UConexaoPostgres.h"
#include "catalogue/UConexaoSqlite.h"
#include "catalogue/UCursor.h"
#include "frame/UAmbiente.h"
#include "frame/UErros.h"
#include "frame/UMainIni.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

QString TextoErroCatalogo(const QString& ANome, const QString& AMensagem)
{
    // A query with no name gives the bare message.
    return ANome.isEmpty() ? AMensagem : QStringLiteral("%1: %2").arg(ANome, AMensagem);
}

qint64 ConverteVersaoStrToNum(const QString& AVersao)
{
    // Four groups of up to five digits each: 17.1.1 < 17.1.10 < 17.2. The number stops at the
    // largest qint64 (a first group from 9224 on) rather than wrap round to a negative one.
    constexpr qint64 maior = std::numeric_limits<qint64>::max();
    // "17.1.10" gives the groups 17, 1, 10 and 0, so the result is 17000010001000000.
    qint64 result = 0;
    const QStringList parts = AVersao.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        qint64 group = 0;
        if (i < parts.size()) {
            // A group stops at its first non-digit, so "17a" counts as 17 and an empty group as 0.
            for (const QChar c : parts[i]) {
                if (!c.isDigit())
                    break;
                group = qMin<qint64>(group * 10 + c.digitValue(), 99999);
            }
        }
        // The condition is result * 100000 + group > maximum, rearranged so the test itself cannot
        // overflow.
        if (result > (maior - group) / 100000)
            return maior;
        result = result * 100000 + group;
    }
    return result;
}

QDateTime CatalogueTextToDate(const QString& AText)
{
    if (AText.isEmpty())
        return {};
    // Tries milliseconds, then seconds, then the bare day at midnight. Cutting the text first
    // ignores anything after the pattern.
    QDateTime date = QDateTime::fromString(AText.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!date.isValid())
        date = QDateTime::fromString(AText.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // If even the day fails, the invalid QDate gives an invalid QDateTime.
    if (!date.isValid())
        date = QDateTime(QDate::fromString(AText.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return date;
}

QString CatalogueDateToText(const QDateTime& ADate)
{
    // Milliseconds are dropped on writing.
    return ADate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool CarregaSessao(TCatalogueSession& ASession)
{
    const TLogonSettings logon = LeLogon();
    ASession.LogonDatabase = logon.LogonDatabase;
    ASession.LogonUsername = logon.LogonUsername;
    ASession.LogonPassword = logon.LogonPassword;
    // Always succeeds; the result is true whatever the settings hold.
    return true;
}

// ---------------------------------------------------------------------------------------

TCatalogueSession::TCatalogueSession() = default;

TCatalogueSession::~TCatalogueSession()
{
    LogOff();
}

QString TCatalogueSession::CatalogueFile() const
{
    QString name = LogonDatabase.trimmed();
    if (name.isEmpty())
        return {};
    // A Postgres URI is not treated as a path; it goes through UriSemSenha.
    if (EhUriPostgres(name))
        return UriSemSenha(name);
    // "catalogo" becomes "catalogo.sqlite" in the executable's folder; an absolute path keeps its
    // own folder.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".sqlite");
    return QDir::cleanPath(QDir(ExecutableFolder()).absoluteFilePath(name));
}

QStringList TCatalogueSession::ArquivosDoCatalogo() const
{
    if (EhUriPostgres(LogonDatabase))
        return {};
    const QString file = CatalogueFile();
    if (file.isEmpty())
        return {};
    // These are the same suffixes UArquivosCatalogo compares against.
    return {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm"), file + QStringLiteral("-journal")};
}

QString TCatalogueSession::NomeCatalogo() const
{
    return EhUriPostgres(LogonDatabase) ? UriSemSenha(LogonDatabase) : LogonDatabase;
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
    // The old connection is released first. If the new open throws, the session is left
    // disconnected.
    LogOff();
    if (EhUriPostgres(LogonDatabase)) {
        FConexao
            = AbreConexaoPostgres(LogonDatabase.trimmed(), LogonUsername, LogonPassword, ACreate, EsperaBloqueioMs);
    } else {
        const QString file = CatalogueFile();
        if (file.isEmpty())
            throw ECatalogueError(QStringLiteral("Nenhum catálogo configurado (LogonDatabase vazio)."));
        // Read-only applies only to an existing catalogue; creating one is always writable.
        FConexao = AbreConexaoSqlite(file, ACreate, SomenteLeitura && !ACreate, EsperaBloqueioMs);
    }
    // A callback set before LogOn is carried over to each new connection.
    FConexao->OnConnectionChange = FOnConnectionChange;
}

void TCatalogueSession::SetOnConnectionChange(std::function<void(bool)> AAviso)
{
    FOnConnectionChange = std::move(AAviso);
    // Without a connection the callback is only stored, and Open applies it later.
    if (FConexao)
        FConexao->OnConnectionChange = FOnConnectionChange;
}

QVariant TCatalogueSession::DataVersion()
{
    return Conexao().DataVersion();
}

qint64 TCatalogueSession::Sender() const
{
    // Reports 0 when not connected.
    return FConexao ? FConexao->Sender() : 0;
}

std::unique_ptr<TEscutaCatalogo> TCatalogueSession::Listen()
{
    return Conexao().Listen();
}

void TCatalogueSession::CheckConnection()
{
    Conexao().CheckConnection();
}

void TCatalogueSession::LogOff()
{
    FConexao.reset();
}

bool TCatalogueSession::Connected() const
{
    return FConexao != nullptr;
}

TConexaoCatalogo& TCatalogueSession::Conexao() const
{
    if (!FConexao)
        throw ECatalogueError(QStringLiteral("Sessão sem conexão ao catálogo."));
    return *FConexao;
}

QString TCatalogueSession::ServerVersion() const
{
    return Conexao().ServerVersion();
}

QString TCatalogueSession::ServidorConectado() const
{
    // Comparing the dialect's address with PostgresDialect identifies a Postgres connection. A
    // file or no connection gives an empty string.
    return FConexao && &FConexao->Dialect() == &PostgresDialect() ? FConexao->ServerVersion() : QString();
}

const TCatalogueDialect& TCatalogueSession::Dialect() const
{
    return FConexao ? FConexao->Dialect() : SqliteDialect();
}

const TMaintenanceDialect& TCatalogueSession::MaintenanceDialect() const
{
    return FConexao ? FConexao->MaintenanceDialect() : SqliteMaintenanceDialect();
}

const TVersionsDialect& TCatalogueSession::VersionsDialect() const
{
    return FConexao ? FConexao->VersionsDialect() : SqliteVersionsDialect();
}

qint64 TCatalogueSession::Execute(const QString& ASql, const QVariantMap& AVariables)
{
    return Conexao().Execute({}, ASql, AVariables);
}

qint64 TCatalogueSession::Modify(const QString& ASql, const QVariantMap& AVariables)
{
    return Conexao().Modify({}, ASql, AVariables);
}

std::unique_ptr<TCargaCatalogo> TCatalogueSession::Load(const QString& ATable, const QStringList& AColumns)
{
    return Conexao().Load(ATable, AColumns);
}

void TCatalogueSession::StartTransaction()
{
    Conexao().StartTransaction();
}

void TCatalogueSession::Commit()
{
    Conexao().Commit();
}

void TCatalogueSession::Rollback()
{
    // Rollback skips the missing connection instead of raising, so cleanup after a failed open
    // does not throw.
    if (FConexao)
        FConexao->Rollback();
}

// ---------------------------------------------------------------------------------------

TCatalogueQuery::TCatalogueQuery(TCatalogueSession& ASession, const QString& AName, const QString& ASql)
    : FSession(ASession)
    , FName(AName)
    , FSql(ASql)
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
    // The column cache is cleared because the new cursor may differ. The Next call stands on the
    // first row, so Eof right away means no rows.
    Close();
    FCursor = FSession.Conexao().Open(FName, FSql, FVariables);
    FColumns.clear();
    FActive = true;
    Next();
}

void TCatalogueQuery::Close()
{
    FCursor.reset();
    FActive = false;
    FEof = true;
}

void TCatalogueQuery::Next()
{
    // A query without a cursor is at its end.
    FEof = !FCursor || !FCursor->Next();
}

void TCatalogueQuery::First()
{
    // First reruns the whole statement rather than rewinding the cursor.
    Open();
}

int TCatalogueQuery::ColumnIndex(const QString& AColumn) const
{
    // The cache is searched by the name exactly as asked, while the cursor search ignores case, so
    // "rowid" and "ROWID" get separate entries with the same index.
    for (const auto& [name, index] : FColumns)
        if (name == AColumn)
            return index;
    int index = -1;
    for (int i = 0; FCursor && i < FCursor->ColumnCount(); ++i)
        if (FCursor->ColumnName(i).compare(AColumn, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    // An unknown column raises, naming the query.
    if (index < 0)
        throw ECatalogueError(TextoErroCatalogo(FName, QStringLiteral("coluna %1 inexistente").arg(AColumn)));
    FColumns.emplace_back(AColumn, index);
    return index;
}

int TCatalogueQuery::ColumnCount() const
{
    return FCursor ? FCursor->ColumnCount() : 0;
}

QString TCatalogueQuery::ColumnName(int AColumn) const
{
    return FCursor ? FCursor->ColumnName(AColumn) : QString();
}

QVariant TCatalogueQuery::Field(const QString& AColumn) const
{
    // At Eof or after Close, the getters return null, empty or 0 without calling ColumnIndex, so
    // an unknown column is not reported there.
    return FEof ? QVariant() : FCursor->Value(ColumnIndex(AColumn));
}

bool TCatalogueQuery::FieldIsNull(const QString& AColumn) const
{
    return FEof || FCursor->IsNull(ColumnIndex(AColumn));
}

QString TCatalogueQuery::FieldAsString(const QString& AColumn) const
{
    return FEof ? QString() : FCursor->Text(ColumnIndex(AColumn));
}

QByteArrayView TCatalogueQuery::FieldAsUtf8(const QString& AColumn) const
{
    return FEof ? QByteArrayView() : FCursor->Utf8(ColumnIndex(AColumn));
}

qint64 TCatalogueQuery::FieldAsInteger(const QString& AColumn) const
{
    return FEof ? 0 : FCursor->Integer(ColumnIndex(AColumn));
}

QDateTime TCatalogueQuery::FieldAsDate(const QString& AColumn) const
{
    return CatalogueTextToDate(FieldAsString(AColumn));
}

QDate TCatalogueQuery::FieldAsDay(const QString& AColumn) const
{
    // Reads the day straight from the text: no local-time conversion per row.
    return CatalogueTextToDay(FieldAsUtf8(AColumn));
}

QDate CatalogueTextToDay(QByteArrayView AText)
{
    // A text starting with "YYYY-MM-DD" is read from its digits: a day on every script row.
    int campos[3] = {};
    const std::pair<int, int> posicoes[] = {{0, 4}, {5, 2}, {8, 2}};
    // The fast path needs at least ten bytes with dashes at 4 and 7, then reads digits at 0–3, 5–6
    // and 8–9.
    bool digitos = AText.size() >= 10 && AText[4] == '-' && AText[7] == '-';
    for (int c = 0; c < 3 && digitos; ++c)
        for (int i = posicoes[c].first; i < posicoes[c].first + posicoes[c].second && digitos; ++i) {
            // At the first non-digit the loop stops and the partial fields are discarded.
            digitos = AText[i] >= '0' && AText[i] <= '9';
            campos[c] = campos[c] * 10 + (AText[i] - '0');
        }
    // Digits that form no real day, such as month 13, give an invalid QDate.
    if (digitos)
        return QDate(campos[0], campos[1], campos[2]);
    // Anything else is parsed as ISO from at most its first ten characters.
    return QDate::fromString(QString::fromUtf8(AText.first(qMin<qsizetype>(AText.size(), 10))), Qt::ISODate);
}
