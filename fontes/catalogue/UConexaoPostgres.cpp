#include "catalogue/UConexaoPostgres.h"

#include "catalogue/UDialeto.h"
#include "catalogue/UDialetoManutencao.h"
#include "catalogue/UDialetoVersoes.h"
#include "catalogue/ULibPq.h"
#include "frame/UErros.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

struct TFechaConexao {
    void operator()(PGconn* AConn) const { LibPq().finish(AConn); }
};
using TConnPtr = std::unique_ptr<PGconn, TFechaConexao>;

struct TLiberaResultado {
    void operator()(PGresult* AResult) const { LibPq().clear(AResult); }
};
using TResultPtr = std::unique_ptr<PGresult, TLiberaResultado>;

// Type codes of the server's built-in types that the cursor reads as numbers.
constexpr Oid C_OID_INT8 = 20;
constexpr Oid C_OID_INT2 = 21;
constexpr Oid C_OID_INT4 = 23;
constexpr Oid C_OID_FLOAT4 = 700;
constexpr Oid C_OID_FLOAT8 = 701;
constexpr Oid C_OID_NUMERIC = 1700;

// A statement whose :NAME variables became $1, $2, ... in the order of their first use.
struct TSqlPostgres {
    QByteArray Sql;
    QStringList Variaveis;
};

bool InicioDeNome(QChar AChar)
{
    return AChar.isLetter() || AChar == QLatin1Char('_');
}

bool ParteDeNome(QChar AChar)
{
    return AChar.isLetterOrNumber() || AChar == QLatin1Char('_');
}

// The end (exclusive) of the quoted text, comment or dollar-quoted body starting at AInicio,
// or AInicio when none starts there.
qsizetype FimDeTrechoLiteral(const QString& ASql, qsizetype AInicio)
{
    const auto fimEm = [&](const QString& AFecho, qsizetype ADe) {
        const qsizetype fim = ASql.indexOf(AFecho, ADe);
        return fim < 0 ? ASql.size() : fim + AFecho.size();
    };
    const QStringView resto = QStringView(ASql).mid(AInicio);
    if (resto.startsWith(QLatin1Char('\'')))
        return fimEm(QStringLiteral("'"), AInicio + 1);
    if (resto.startsWith(QLatin1Char('"')))
        return fimEm(QStringLiteral("\""), AInicio + 1);
    if (resto.startsWith(QLatin1String("--")))
        return fimEm(QStringLiteral("\n"), AInicio + 2);
    if (resto.startsWith(QLatin1String("/*")))
        return fimEm(QStringLiteral("*/"), AInicio + 2);
    if (resto.startsWith(QLatin1String("$$")))
        return fimEm(QStringLiteral("$$"), AInicio + 2);
    return AInicio;
}

TSqlPostgres ConverteVariaveis(const QString& ASql)
{
    TSqlPostgres result;
    QString sql;
    sql.reserve(ASql.size());
    qsizetype i = 0;
    while (i < ASql.size()) {
        if (const qsizetype fim = FimDeTrechoLiteral(ASql, i); fim > i) {
            sql += QStringView(ASql).mid(i, fim - i);
            i = fim;
            continue;
        }
        const QChar c = ASql[i];
        if (c == QLatin1Char(':') && i + 1 < ASql.size() && ASql[i + 1] == QLatin1Char(':')) {
            sql += QLatin1String("::");
            i += 2;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < ASql.size() && InicioDeNome(ASql[i + 1])) {
            qsizetype fim = i + 1;
            while (fim < ASql.size() && ParteDeNome(ASql[fim]))
                ++fim;
            const QString nome = ASql.mid(i + 1, fim - i - 1);
            qsizetype posicao = result.Variaveis.indexOf(nome);
            if (posicao < 0) {
                result.Variaveis << nome;
                posicao = result.Variaveis.size() - 1;
            }
            sql += QLatin1Char('$') + QString::number(posicao + 1);
            i = fim;
            continue;
        }
        sql += c;
        ++i;
    }
    result.Sql = sql.toUtf8();
    return result;
}

class TCursorPostgres : public TCursorCatalogo {
public:
    explicit TCursorPostgres(TResultPtr AResult)
        : FResult(std::move(AResult))
        , FLinhas(LibPq().ntuples(FResult.get()))
    {
    }

    bool Next() override { return ++FLinha < FLinhas; }
    int ColumnCount() const override { return LibPq().nfields(FResult.get()); }
    QString ColumnName(int AColumn) const override { return QString::fromUtf8(LibPq().fname(FResult.get(), AColumn)); }
    bool IsNull(int AColumn) const override { return LibPq().getisnull(FResult.get(), FLinha, AColumn) != 0; }
    QString Text(int AColumn) const override
    {
        if (IsNull(AColumn))
            return {};
        return QString::fromUtf8(
            LibPq().getvalue(FResult.get(), FLinha, AColumn), LibPq().getlength(FResult.get(), FLinha, AColumn));
    }
    QByteArrayView Utf8(int AColumn) const override
    {
        if (IsNull(AColumn))
            return {};
        return QByteArrayView(
            LibPq().getvalue(FResult.get(), FLinha, AColumn), LibPq().getlength(FResult.get(), FLinha, AColumn));
    }
    qint64 Integer(int AColumn) const override
    {
        return IsNull(AColumn) ? 0 : std::strtoll(LibPq().getvalue(FResult.get(), FLinha, AColumn), nullptr, 10);
    }
    QVariant Value(int AColumn) const override
    {
        if (IsNull(AColumn))
            return {};
        switch (LibPq().ftype(FResult.get(), AColumn)) {
        case C_OID_INT2:
        case C_OID_INT4:
        case C_OID_INT8: return QVariant(Integer(AColumn));
        case C_OID_FLOAT4:
        case C_OID_FLOAT8:
        case C_OID_NUMERIC: return QVariant(std::strtod(LibPq().getvalue(FResult.get(), FLinha, AColumn), nullptr));
        default: return Text(AColumn);
        }
    }

private:
    TResultPtr FResult;
    int FLinhas;
    int FLinha = -1;
};

class TConexaoPostgres;

// The load of a table through COPY ... FROM STDIN in text format: the rows travel to the
// server in large blocks instead of one round trip each.
class TCargaPostgres : public TCargaCatalogo {
public:
    TCargaPostgres(TConexaoPostgres& AConexao, QString ATabela, const QStringList& AColunas);
    ~TCargaPostgres() override;
    TCargaPostgres(const TCargaPostgres&) = delete;
    TCargaPostgres& operator=(const TCargaPostgres&) = delete;

    void Linha(const QVariantList& AValores) override;
    void Fim() override;

private:
    // What goes to the server at once.
    static constexpr qsizetype C_BLOCO = 1 << 20;
    void Envia();
    TConexaoPostgres& FConexao;
    QString FTabela;
    QByteArray FBloco;
    bool FAberta = false;
};

// A value in COPY's text form: the backslash, the line breaks and the tab (the column
// separator) escaped, every other byte as it is. Bytes are UTF-8 text as they stand.
void AcrescentaValor(QByteArray& ABloco, const QVariant& AValor)
{
    if (AValor.isNull()) {
        ABloco += "\\N";
        return;
    }
    const QByteArray texto
        = AValor.typeId() == QMetaType::QByteArray ? AValor.toByteArray() : AValor.toString().toUtf8();
    const char* inicio = texto.constData();
    const char* const fim = inicio + texto.size();
    while (inicio < fim) {
        const char* especial = inicio;
        while (especial < fim && *especial != '\\' && *especial != '\n' && *especial != '\r' && *especial != '\t')
            ++especial;
        ABloco.append(inicio, especial - inicio);
        if (especial == fim)
            break;
        switch (*especial) {
        case '\\': ABloco += "\\\\"; break;
        case '\n': ABloco += "\\n"; break;
        case '\r': ABloco += "\\r"; break;
        default: ABloco += "\\t";
        }
        inicio = especial + 1;
    }
}

// A connection URI as the messages may show it, and the secrets it holds. It is read by hand,
// not by a URL parser: a malformed address (the very one a client library echoes in its
// error) must lose its password too. Everything between "://" and the last "@" is the login,
// whatever it holds; every "password" parameter of the query is a secret.
struct TUriPostgres {
    QString SemSenha;
    QStringList Segredos;
};

TUriPostgres LeUriPostgres(const QString& AUri)
{
    TUriPostgres uri;
    const QString texto = AUri.trimmed();
    const qsizetype inicio = texto.indexOf(QLatin1String("://"));
    if (inicio < 0) {
        uri.SemSenha = texto;
        return uri;
    }
    const qsizetype consulta = texto.indexOf(QLatin1Char('?'), inicio);
    QString endereco = consulta < 0 ? texto : texto.left(consulta);
    const qsizetype arroba = endereco.lastIndexOf(QLatin1Char('@'));
    if (arroba > inicio) {
        const QString login = endereco.mid(inicio + 3, arroba - inicio - 3);
        const qsizetype doisPontos = login.indexOf(QLatin1Char(':'));
        if (doisPontos >= 0) {
            uri.Segredos << login.mid(doisPontos + 1);
            endereco.remove(inicio + 3 + doisPontos, login.size() - doisPontos);
        }
    }
    QStringList parametros;
    if (consulta >= 0)
        for (const QString& parametro : texto.mid(consulta + 1).split(QLatin1Char('&'))) {
            if (parametro.section(QLatin1Char('='), 0, 0)
                    .trimmed()
                    .compare(QLatin1String("password"), Qt::CaseInsensitive)
                == 0)
                uri.Segredos << parametro.section(QLatin1Char('='), 1);
            else
                parametros << parametro;
        }
    uri.SemSenha = parametros.isEmpty() ? endereco : endereco + QLatin1Char('?') + parametros.join(QLatin1Char('&'));
    // A secret may be echoed as written or as decoded, and a client library that reads the
    // login only up to the first "@" or "/" echoes the rest as a host or a port.
    QStringList segredos = uri.Segredos;
    for (const QString& segredo : std::as_const(uri.Segredos))
        segredos << segredo.split(QRegularExpression(QStringLiteral("[@/]")), Qt::SkipEmptyParts);
    uri.Segredos.clear();
    for (const QString& segredo : std::as_const(segredos))
        uri.Segredos << segredo << QUrl::fromPercentEncoding(segredo.toUtf8());
    uri.Segredos.removeAll(QString());
    uri.Segredos.removeDuplicates();
    return uri;
}

// A message of the client library without any secret: the whole address becomes the address
// without its password, and a quoted token that holds a secret, or a piece of one, is hidden.
QString SemSegredos(QString AMensagem, const QString& AUri, const QStringList& ASegredos)
{
    if (ASegredos.isEmpty())
        return AMensagem;
    const TUriPostgres uri = LeUriPostgres(AUri);
    AMensagem.replace(AUri.trimmed(), uri.SemSenha);
    static const QRegularExpression citado(QStringLiteral("\"([^\"]*)\""));
    QString result;
    qsizetype fim = 0;
    for (QRegularExpressionMatchIterator it = citado.globalMatch(AMensagem); it.hasNext();) {
        const QRegularExpressionMatch token = it.next();
        const QString valor = token.captured(1);
        const bool segredo = std::any_of(ASegredos.cbegin(), ASegredos.cend(), [&](const QString& ASegredo) {
            return valor.contains(ASegredo) || (!valor.isEmpty() && ASegredo.contains(valor));
        });
        result += QStringView(AMensagem).mid(fim, token.capturedStart() - fim);
        result += segredo ? QStringLiteral("\"***\"") : token.captured();
        fim = token.capturedEnd();
    }
    result += QStringView(AMensagem).mid(fim);
    // The library echoes inside quotes; outside them a secret is hidden too, unless it is so
    // short that hiding it would garble the message.
    for (const QString& segredo : ASegredos)
        if (segredo.size() > 3)
            result.replace(segredo, QStringLiteral("***"));
    return result;
}

// How long connecting waits for the server, unless the URI says otherwise: a window that
// reconnects must not hang on a server that does not answer.
const char* const C_ESPERA_CONEXAO_S = "10";

// A connection to the server AUri names (its status tells whether it is up).
TConnPtr Conecta(const QString& AUri, const QString& AUsuario, const QString& ASenha)
{
    const QByteArray uri = AUri.toUtf8();
    const QByteArray usuario = AUsuario.toUtf8();
    const QByteArray senha = ASenha.toUtf8();
    // Keys before the URI give way to the URI's own values.
    std::vector<const char*> chaves {"connect_timeout", "dbname"};
    std::vector<const char*> valores {C_ESPERA_CONEXAO_S, uri.constData()};
    if (!usuario.isEmpty()) {
        chaves.push_back("user");
        valores.push_back(usuario.constData());
    }
    if (!senha.isEmpty()) {
        chaves.push_back("password");
        valores.push_back(senha.constData());
    }
    chaves.push_back(nullptr);
    valores.push_back(nullptr);
    return TConnPtr(LibPq().connectdbParams(chaves.data(), valores.data(), 1));
}

QString MensagemConexao(PGconn* AConn)
{
    return QString::fromUtf8(LibPq().errorMessage(AConn)).trimmed();
}

class TConexaoPostgres : public TConexaoCatalogo {
public:
    TConexaoPostgres(const QString& AUri, const QString& AUsuario, const QString& ASenha, int AEsperaBloqueioMs)
        : FUri(UriSemSenha(AUri))
        , FUriDada(AUri)
        , FSegredos(LeUriPostgres(AUri).Segredos + (ASenha.isEmpty() ? QStringList() : QStringList {ASenha}))
        , FUsuario(AUsuario)
        , FSenha(ASenha)
        , FEsperaBloqueioMs(AEsperaBloqueioMs)
        , FConn(Conecta(AUri, AUsuario, ASenha))
    {
        if (!FConn || LibPq().status(FConn.get()) != CONNECTION_OK)
            throw ECatalogueError(QStringLiteral("Não foi possível conectar ao catálogo %1: %2").arg(FUri, Mensagem()));
        Configura();
    }

    // The server and database, as messages name them.
    QString Servidor() const
    {
        return QStringLiteral("%1:%2/%3")
            .arg(QString::fromUtf8(LibPq().host(FConn.get())), QString::fromUtf8(LibPq().port(FConn.get())),
                QString::fromUtf8(LibPq().db(FConn.get())));
    }

    // The catalogue tables the database holds.
    QStringList TabelasPresentes()
    {
        const auto cursor = Open(QStringLiteral("pg_tables"),
            QStringLiteral("SELECT upper(tablename) FROM pg_catalog.pg_tables "
                           "WHERE schemaname = current_schema()"),
            {});
        QStringList found;
        while (cursor->Next())
            found << cursor->Text(0);
        QStringList result;
        for (const QString& table : Dialect().TabelasCatalogo)
            if (found.contains(table))
                result << table;
        return result;
    }

    std::unique_ptr<TCursorCatalogo> Open(
        const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis) override
    {
        TResultPtr result = Roda(ANome, ASql, AVariaveis);
        if (LibPq().resultStatus(result.get()) != PGRES_TUPLES_OK)
            throw ECatalogueError(TextoErroCatalogo(ANome, QStringLiteral("o comando não devolve linhas")));
        return std::make_unique<TCursorPostgres>(std::move(result));
    }

    qint64 Execute(const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis) override
    {
        const TResultPtr result = Roda(ANome, ASql, AVariaveis);
        const bool devolveChave = LibPq().resultStatus(result.get()) == PGRES_TUPLES_OK
            && LibPq().ntuples(result.get()) > 0 && LibPq().nfields(result.get()) > 0;
        return devolveChave ? std::strtoll(LibPq().getvalue(result.get(), 0, 0), nullptr, 10) : 0;
    }

    qint64 Modify(const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis) override
    {
        const TResultPtr result = Roda(ANome, ASql, AVariaveis);
        return std::strtoll(LibPq().cmdTuples(result.get()), nullptr, 10);
    }

    std::unique_ptr<TCargaCatalogo> Load(const QString& ATabela, const QStringList& AColunas) override
    {
        return std::make_unique<TCargaPostgres>(*this, ATabela, AColunas);
    }

    void StartTransaction() override
    {
        Execute(QStringLiteral("BEGIN"), QStringLiteral("BEGIN"), {});
        FEmTransacao = true;
    }
    void Commit() override
    {
        // Still inside the transaction: a line lost by now is never connected again just to
        // commit nothing on it.
        const auto fim = qScopeGuard([this] { FEmTransacao = false; });
        Execute(QStringLiteral("COMMIT"), QStringLiteral("COMMIT"), {});
    }
    void Rollback() override
    {
        FEmTransacao = false;
        if (LibPq().status(FConn.get()) == CONNECTION_OK && LibPq().transactionStatus(FConn.get()) != PQTRANS_IDLE)
            TResultPtr(LibPq().exec(FConn.get(), "ROLLBACK"));
    }
    QString ServerVersion() const override
    {
        const QString versao
            = QString::fromUtf8(LibPq().parameterStatus(FConn.get(), "server_version")).section(' ', 0, 0);
        return QStringLiteral("PostgreSQL %1 (%2)").arg(versao, QString::fromUtf8(LibPq().db(FConn.get())));
    }
    // Notices travel instead.
    QVariant DataVersion() override { return {}; }
    qint64 Sender() const override { return LibPq().backendPID(FConn.get()); }
    std::unique_ptr<TEscutaCatalogo> Listen() override;
    void CheckConnection() override
    {
        if (FEmTransacao)
            return;
        // A line whose server went away looks up until it is used.
        if (LibPq().status(FConn.get()) == CONNECTION_OK)
            TResultPtr(LibPq().exec(FConn.get(), "SELECT 1"));
        Reconecta(QStringLiteral("conexão"));
    }
    const TCatalogueDialect& Dialect() const override { return PostgresDialect(); }
    const TMaintenanceDialect& MaintenanceDialect() const override { return PostgresMaintenanceDialect(); }
    const TVersionsDialect& VersionsDialect() const override { return PostgresVersionsDialect(); }

    PGconn* Conn() const { return FConn.get(); }

    // The failure of statement ANome (AResult, when there is one): a lost connection names
    // the server; a lock waited for past the limit is ECatalogueBusy.
    [[noreturn]] void Falha(const QString& ANome, const PGresult* AResult)
    {
        if (LibPq().status(FConn.get()) != CONNECTION_OK || !AResult) {
            const QString mensagem = Mensagem();
            Perde();
            throw ECatalogueError(TextoErroCatalogo(
                ANome, QStringLiteral("conexão perdida com o servidor de catálogo %1: %2").arg(Servidor(), mensagem)));
        }
        const QString mensagem
            = SemSegredos(QString::fromUtf8(LibPq().resultErrorMessage(AResult)).trimmed(), FUriDada, FSegredos);
        const char* estado = LibPq().resultErrorField(AResult, PG_DIAG_SQLSTATE);
        if (estado && qstrcmp(estado, C_BLOQUEIO_NAO_DISPONIVEL) == 0)
            throw ECatalogueBusy(TextoErroCatalogo(ANome, mensagem));
        throw ECatalogueError(TextoErroCatalogo(ANome, mensagem));
    }

private:
    // SQLSTATE of a lock not obtained within lock_timeout.
    static constexpr const char* C_BLOQUEIO_NAO_DISPONIVEL = "55P03";

    QString Mensagem() const { return SemSegredos(MensagemConexao(FConn.get()), FUriDada, FSegredos); }

    // The session's settings, given again after every reconnection: UTF-8 texts, dates as
    // text in the same form as in the SQLite file, and a bounded wait for other clients' locks.
    void Configura()
    {
        if (LibPq().setClientEncoding(FConn.get(), "UTF8") != 0)
            throw ECatalogueError(QStringLiteral("O servidor de catálogo %1 não aceita UTF-8.").arg(Servidor()));
        Execute(QStringLiteral("DateStyle"), QStringLiteral("SET DateStyle = ISO, YMD"), {});
        Execute(QStringLiteral("lock_timeout"), QStringLiteral("SET lock_timeout = %1").arg(FEsperaBloqueioMs), {});
    }

    // The line dropped: told once, and the transaction it carried is gone with it.
    void Perde()
    {
        FEmTransacao = false;
        if (std::exchange(FPerdida, true) || !OnConnectionChange)
            return;
        OnConnectionChange(false);
    }

    // A lost line is connected again before the next statement, unless a transaction was
    // running on it: its statements must not go on in another one.
    void Reconecta(const QString& ANome)
    {
        if (LibPq().status(FConn.get()) == CONNECTION_OK)
            return;
        Perde();
        LibPq().reset(FConn.get());
        if (LibPq().status(FConn.get()) != CONNECTION_OK)
            throw ECatalogueError(TextoErroCatalogo(ANome,
                QStringLiteral("conexão perdida com o servidor de catálogo %1: %2").arg(Servidor(), Mensagem())));
        FPerdida = false;
        Configura();
        if (OnConnectionChange)
            OnConnectionChange(true);
    }

    const TSqlPostgres& Convertido(const QString& ASql)
    {
        auto it = FConvertidos.constFind(ASql);
        if (it == FConvertidos.cend())
            it = FConvertidos.insert(ASql, ConverteVariaveis(ASql));
        return it.value();
    }

    // Runs the statement with its variables as text that the server types from their use;
    // a variable the map lacks is NULL.
    TResultPtr Roda(const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis)
    {
        if (!FEmTransacao)
            Reconecta(ANome);
        const TSqlPostgres& sql = Convertido(ASql);
        std::vector<QByteArray> textos;
        textos.reserve(sql.Variaveis.size());
        std::vector<const char*> valores;
        for (const QString& nome : sql.Variaveis) {
            const QVariant valor = AVariaveis.value(nome);
            textos.push_back(valor.isNull() ? QByteArray() : valor.toString().toUtf8());
            valores.push_back(valor.isNull() ? nullptr : textos.back().constData());
        }
        TResultPtr result(LibPq().execParams(FConn.get(), sql.Sql.constData(), static_cast<int>(valores.size()),
            nullptr, valores.data(), nullptr, nullptr, 0));
        const ExecStatusType status = LibPq().resultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            Falha(ANome, result.get());
        return result;
    }

    QString FUri;
    // The address as given and its secrets, to take out of every message.
    QString FUriDada;
    QStringList FSegredos;
    QString FUsuario;
    QString FSenha;
    int FEsperaBloqueioMs;
    TConnPtr FConn;
    QHash<QString, TSqlPostgres> FConvertidos;
    bool FEmTransacao = false;
    bool FPerdida = false;
};

// The listening line: a connection of its own that has run LISTEN and then only reads.
class TEscutaPostgres : public TEscutaCatalogo {
public:
    explicit TEscutaPostgres(TConnPtr AConn)
        : FConn(std::move(AConn))
    {
    }
    qintptr Descritor() const override { return LibPq().socket(FConn.get()); }
    QList<TAvisoCatalogo> Le() override
    {
        if (!LibPq().consumeInput(FConn.get()) || LibPq().status(FConn.get()) != CONNECTION_OK)
            throw ECatalogueError(
                QStringLiteral("conexão perdida com o servidor de catálogo: %1").arg(MensagemConexao(FConn.get())));
        QList<TAvisoCatalogo> avisos;
        while (PGnotify* aviso = LibPq().notifies(FConn.get())) {
            avisos.append({QString::fromUtf8(aviso->extra), aviso->be_pid});
            LibPq().freemem(aviso);
        }
        return avisos;
    }

private:
    TConnPtr FConn;
};

std::unique_ptr<TEscutaCatalogo> TConexaoPostgres::Listen()
{
    TConnPtr conn = Conecta(FUriDada, FUsuario, FSenha);
    if (!conn || LibPq().status(conn.get()) != CONNECTION_OK)
        throw ECatalogueError(QStringLiteral("Não foi possível conectar ao catálogo %1: %2")
                                  .arg(FUri, SemSegredos(MensagemConexao(conn.get()), FUriDada, FSegredos)));
    const TResultPtr result(LibPq().exec(conn.get(), Dialect().EscutaAvisos.toUtf8().constData()));
    if (LibPq().resultStatus(result.get()) != PGRES_COMMAND_OK)
        throw ECatalogueError(QStringLiteral("Não foi possível escutar os avisos do catálogo %1: %2")
                                  .arg(FUri, SemSegredos(MensagemConexao(conn.get()), FUriDada, FSegredos)));
    return std::make_unique<TEscutaPostgres>(std::move(conn));
}

TCargaPostgres::TCargaPostgres(TConexaoPostgres& AConexao, QString ATabela, const QStringList& AColunas)
    : FConexao(AConexao)
    , FTabela(std::move(ATabela))
{
    const QByteArray sql
        = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(FTabela, AColunas.join(QStringLiteral(", "))).toUtf8();
    const TResultPtr result(LibPq().exec(FConexao.Conn(), sql.constData()));
    if (LibPq().resultStatus(result.get()) != PGRES_COPY_IN)
        FConexao.Falha(FTabela, result.get());
    FAberta = true;
    FBloco.reserve(C_BLOCO + C_BLOCO / 4);
}

TCargaPostgres::~TCargaPostgres()
{
    if (!FAberta)
        return;
    // Dropped midway: the server discards the rows sent so far.
    LibPq().putCopyEnd(FConexao.Conn(), "carga interrompida");
    while (TResultPtr(LibPq().getResult(FConexao.Conn())))
        ;
}

void TCargaPostgres::Linha(const QVariantList& AValores)
{
    for (qsizetype i = 0; i < AValores.size(); ++i) {
        if (i > 0)
            FBloco += '\t';
        AcrescentaValor(FBloco, AValores[i]);
    }
    FBloco += '\n';
    if (FBloco.size() >= C_BLOCO)
        Envia();
}

void TCargaPostgres::Envia()
{
    if (!FBloco.isEmpty()
        && LibPq().putCopyData(FConexao.Conn(), FBloco.constData(), static_cast<int>(FBloco.size())) != 1)
        FConexao.Falha(FTabela, nullptr);
    FBloco.clear();
}

void TCargaPostgres::Fim()
{
    Envia();
    FAberta = false;
    if (LibPq().putCopyEnd(FConexao.Conn(), nullptr) != 1)
        FConexao.Falha(FTabela, nullptr);
    // The rows are checked as they arrive; the end gives the first refusal, if any.
    TResultPtr primeiro;
    while (TResultPtr result {LibPq().getResult(FConexao.Conn())}) {
        if (!primeiro && LibPq().resultStatus(result.get()) != PGRES_COMMAND_OK)
            primeiro = std::move(result);
    }
    if (primeiro)
        FConexao.Falha(FTabela, primeiro.get());
}

} // namespace

bool EhUriPostgres(const QString& ALogonDatabase)
{
    const QString text = ALogonDatabase.trimmed();
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString UriSemSenha(const QString& AUri)
{
    return LeUriPostgres(AUri).SemSenha;
}

std::unique_ptr<TConexaoCatalogo> AbreConexaoPostgres(
    const QString& AUri, const QString& AUsuario, const QString& ASenha, bool ACria, int AEsperaBloqueioMs)
{
    auto conexao = std::make_unique<TConexaoPostgres>(AUri, AUsuario, ASenha, AEsperaBloqueioMs);
    const QStringList presentes = conexao->TabelasPresentes();
    if (!ACria) {
        for (const QString& table : conexao->Dialect().TabelasCatalogo)
            if (!presentes.contains(table))
                throw ECatalogueError(QStringLiteral(
                    "O banco %1 não é um catálogo do Brimlow: falta a tabela %2. Crie-o com -CRIACATALOGO.")
                                          .arg(conexao->Servidor(), table));
        return conexao;
    }
    if (!presentes.isEmpty())
        throw ECatalogueError(QStringLiteral("O banco %1 já contém a tabela %2 do catálogo; nada foi alterado.")
                                  .arg(conexao->Servidor(), presentes.first()));
    conexao->StartTransaction();
    try {
        for (const QString& statement : conexao->Dialect().CriaCatalogo)
            conexao->Execute(QStringLiteral("CriaCatalogo"), statement, {});
    } catch (...) {
        conexao->Rollback();
        throw;
    }
    conexao->Commit();
    return std::unique_ptr<TConexaoCatalogo>(std::move(conexao));
}
