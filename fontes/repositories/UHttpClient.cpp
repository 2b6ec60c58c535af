#include "repositories/UHttpClient.h"

#include "frame/UErros.h"
#include "repositories/UCurl.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

namespace {

struct TCurlGlobal {
    TCurlGlobal() { Curl().global_init(CURL_GLOBAL_DEFAULT); }
    ~TCurlGlobal() { Curl().global_cleanup(); }
};

// The redirects one request follows at most.
constexpr int C_MAX_REDIRECTS = 10;

// What a transfer does with the bytes that come: the body of a 3xx answer is dropped, the rest
// goes to the sink while it stays within the limit of one answer and the budget (when there
// is one) of a group of answers.
struct TRecepcao {
    CURL* Curl = nullptr;
    const std::function<bool(const char*, size_t)>* Sink = nullptr;
    qint64 Limite = 0;
    qint64* Orcamento = nullptr;
    qint64 Recebidos = 0;
    bool Excedeu = false;
};

// The address a 3xx answer leads to; empty for any other answer.
QString Redirecionamento(CURL* ACurl)
{
    long status = 0;
    Curl().easy_getinfo(ACurl, CURLINFO_RESPONSE_CODE, &status);
    char* destino = nullptr;
    if (status < 300 || status > 399 || Curl().easy_getinfo(ACurl, CURLINFO_REDIRECT_URL, &destino) != CURLE_OK
        || !destino)
        return {};
    return QString::fromUtf8(destino);
}

size_t Recebe(char* AData, size_t ASize, size_t ACount, void* AUser)
{
    auto& recepcao = *static_cast<TRecepcao*>(AUser);
    const size_t bytes = ASize * ACount;
    // The address a redirect leads to is known only once it has ended: its status is enough.
    long status = 0;
    Curl().easy_getinfo(recepcao.Curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status <= 399)
        return bytes;
    const auto quantos = static_cast<qint64>(bytes);
    recepcao.Recebidos += quantos;
    if (recepcao.Recebidos > recepcao.Limite || (recepcao.Orcamento && *recepcao.Orcamento < quantos)) {
        recepcao.Excedeu = true;
        return 0;
    }
    if (recepcao.Orcamento)
        *recepcao.Orcamento -= quantos;
    return (*recepcao.Sink)(AData, bytes) ? bytes : 0;
}

using TSlist = std::unique_ptr<curl_slist, decltype(Curl().slist_free_all)>;

// One answer of a group, filled as it comes.
struct TPedido {
    QByteArray Url;
    QByteArray Body;
    std::function<bool(const char*, size_t)> Sink;
    TRecepcao Recepcao;
    // Stays "nothing received" unless the transfer reports its end.
    CURLcode Code = CURLE_GOT_NOTHING;
    QString Erro;
    long Status = 0;
    bool Redirecionado = false;
    bool Feito = false;
    // Given to the caller already (by Toma).
    bool Tomado = false;
};

// The answer of a transfer that ended, once: none for one given already, one past the limits
// and a redirect.
std::optional<THttpResposta> RespostaDo(TPedido& APedido)
{
    if (APedido.Tomado || APedido.Recepcao.Excedeu || (APedido.Code == CURLE_OK && APedido.Redirecionado))
        return std::nullopt;
    APedido.Tomado = true;
    THttpResposta resposta;
    if (APedido.Code != CURLE_OK) {
        resposta.Erro = APedido.Erro;
        return resposta;
    }
    resposta.Status = APedido.Status;
    resposta.Body = std::move(APedido.Body);
    return resposta;
}

QString TransportError(CURLcode ACode, const char* AErrorBuffer)
{
    return QString::fromUtf8(AErrorBuffer[0] ? AErrorBuffer : Curl().easy_strerror(ACode));
}

// A URL for messages: a login in it is never shown.
QString SemLogin(const QString& AUrl)
{
    return QUrl(AUrl).toString(QUrl::RemoveUserInfo);
}

} // namespace

void PreparaHttp()
{
    static TCurlGlobal global;
}

bool SameServer(const QUrl& A, const QUrl& B)
{
    const auto defaultPort = [](const QUrl& AUrl) { return AUrl.scheme() == QStringLiteral("https") ? 443 : 80; };
    return A.scheme().compare(B.scheme(), Qt::CaseInsensitive) == 0
        && A.host().compare(B.host(), Qt::CaseInsensitive) == 0 && A.port(defaultPort(A)) == B.port(defaultPort(B));
}

THttpClient::THttpClient()
{
    PreparaHttp();
    FShare.reset(Curl().share_init());
    FCurl.reset(Curl().easy_init());
    if (!FShare || !FCurl)
        throw EBrimlowError(QStringLiteral("Não foi possível iniciar o cliente HTTP."));
    Curl().share_setopt(FShare.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    Curl().easy_setopt(FCurl.get(), CURLOPT_SHARE, FShare.get());
    Curl().easy_setopt(FCurl.get(), CURLOPT_NOSIGNAL, 1L);
    // Whatever address reaches the client, it speaks HTTP only (libcurl also reads files and
    // speaks dict, gopher, ftp...).
    Curl().easy_setopt(FCurl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(FCurl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one by one, so that each can be checked before it is asked.
    Curl().easy_setopt(FCurl.get(), CURLOPT_FOLLOWLOCATION, 0L);
    Curl().easy_setopt(FCurl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(FCurl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    Curl().easy_setopt(FCurl.get(), CURLOPT_ACCEPT_ENCODING, "");
    Curl().easy_setopt(FCurl.get(), CURLOPT_TIMEOUT, 600L);
    SetLimites(THttpLimites());
    // The built-in CA file, so that an empty SetCABundle can give it back (setting none
    // would leave the client without one).
    char* defaultCABundle = nullptr;
    if (Curl().easy_getinfo(FCurl.get(), CURLINFO_CAINFO, &defaultCABundle) == CURLE_OK && defaultCABundle)
        FDefaultCABundle = defaultCABundle;
}

void THttpClient::TEasyFree::operator()(void* AEasy) const
{
    Curl().easy_cleanup(AEasy);
}

void THttpClient::TMultiFree::operator()(void* AMulti) const
{
    Curl().multi_cleanup(AMulti);
}

void THttpClient::TShareFree::operator()(void* AShare) const
{
    Curl().share_cleanup(AShare);
}

void THttpClient::TSlistFree::operator()(curl_slist* AList) const
{
    Curl().slist_free_all(AList);
}

void THttpClient::SetUserAgent(const QString& AUserAgent)
{
    EsqueceCanais();
    FUserAgent = AUserAgent.toUtf8();
    Curl().easy_setopt(FCurl.get(), CURLOPT_USERAGENT, FUserAgent.constData());
}

void THttpClient::SetHeaders(const QList<QByteArray>& AHeaders)
{
    EsqueceCanais();
    curl_slist* lista = nullptr;
    for (const QByteArray& header : AHeaders)
        lista = Curl().slist_append(lista, header.constData());
    FHeaders.reset(lista);
}

void THttpClient::SetCABundle(const QString& AFile)
{
    EsqueceCanais();
    FCABundle = AFile.isEmpty() ? FDefaultCABundle : AFile.toLocal8Bit();
    Curl().easy_setopt(FCurl.get(), CURLOPT_CAINFO, FCABundle.isEmpty() ? nullptr : FCABundle.constData());
}

void THttpClient::SetLimites(const THttpLimites& ALimites)
{
    EsqueceCanais();
    FLimites = ALimites;
    Curl().easy_setopt(FCurl.get(), CURLOPT_CONNECTTIMEOUT, ALimites.ConnectTimeout);
    // Under a byte a second for the whole window: a server that has stopped, or drips.
    Curl().easy_setopt(FCurl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(FCurl.get(), CURLOPT_LOW_SPEED_TIME, ALimites.StallTimeout);
}

THttpResposta THttpClient::Get(const QString& AUrl, bool AFresh)
{
    QByteArray body;
    THttpResposta resposta = Get(AUrl, AFresh, [&body](const char* AData, size_t ASize) {
        body.append(AData, static_cast<qsizetype>(ASize));
        return true;
    });
    resposta.Body = std::move(body);
    return resposta;
}

THttpResposta THttpClient::Get(const QString& AUrl, bool AFresh, const std::function<bool(const char*, size_t)>& ASink)
{
    QString url = AUrl;
    for (int redirects = 0;; ++redirects) {
        QString destino;
        THttpResposta resposta = Pede(url, AFresh, ASink, destino);
        if (destino.isEmpty())
            return resposta;
        // The same-server rules of the callers hold for every address actually asked.
        if (!SameServer(QUrl(url), QUrl(destino)))
            throw EHttpError(QStringLiteral("Redirecionamento recusado: [%1] leva a outro servidor: [%2].")
                                 .arg(SemLogin(url), SemLogin(destino)));
        if (redirects == C_MAX_REDIRECTS)
            throw EHttpError(QStringLiteral("Redirecionamentos demais a partir de [%1].").arg(SemLogin(AUrl)));
        // A login written in the address goes on to the same server, as it would in a browser.
        QUrl proximo(destino);
        const QString login = QUrl(url).userInfo();
        if (proximo.userInfo().isEmpty() && !login.isEmpty()) {
            proximo.setUserInfo(login);
            destino = proximo.toString(QUrl::FullyEncoded);
        }
        url = destino;
    }
}

THttpResposta THttpClient::Pede(
    const QString& AUrl, bool AFresh, const std::function<bool(const char*, size_t)>& ASink, QString& ADestino)
{
    CURL* curl = FCurl.get();
    const QByteArray url = AUrl.toUtf8();
    const TSlist headers(RequestHeaders(AFresh), Curl().slist_free_all);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    TRecepcao recepcao;
    recepcao.Curl = curl;
    recepcao.Sink = &ASink;
    recepcao.Limite = FLimites.MaxBytes;
    Curl().easy_setopt(curl, CURLOPT_URL, url.constData());
    Curl().easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    Curl().easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, Recebe);
    Curl().easy_setopt(curl, CURLOPT_WRITEDATA, &recepcao);
    Curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode code = Curl().easy_perform(curl);
    Curl().easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    Curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

    if (recepcao.Excedeu)
        throw EHttpError(QStringLiteral("Resposta grande demais: [%1] passou do limite de %2 bytes (HTTP/MaxBytes).")
                             .arg(SemLogin(AUrl), QString::number(FLimites.MaxBytes)));
    THttpResposta resposta;
    if (code != CURLE_OK) {
        resposta.Erro = TransportError(code, errorBuffer);
        return resposta;
    }
    Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &resposta.Status);
    ADestino = Redirecionamento(curl);
    return resposta;
}

curl_slist* THttpClient::RequestHeaders(bool AFresh) const
{
    curl_slist* headers = nullptr;
    for (const curl_slist* item = FHeaders.get(); item; item = item->next)
        headers = Curl().slist_append(headers, item->data);
    if (AFresh) {
        headers = Curl().slist_append(headers, "Cache-Control: no-cache");
        headers = Curl().slist_append(headers, "Pragma: no-cache");
    }
    return headers;
}

struct THttpClient::TGrupo {
    int Numero = 0;
    size_t Paralelas = 1;
    TSlist Headers {nullptr, Curl().slist_free_all};
    // What the bodies of the group may still take.
    qint64 Orcamento = 0;
    // A deque, so that appending keeps the places the transfers write to.
    std::deque<TPedido> Pedidos;
    // The first answer not yet asked.
    size_t Proximo = 0;
};

// An easy handle of the client's multi handle: a copy of the client's, kept for the groups
// that follow, so that each answer costs a transfer and not a new handle.
struct THttpClient::TCanal {
    TCanal() = default;
    TCanal(const TCanal&) = delete;
    TCanal& operator=(const TCanal&) = delete;
    ~TCanal() { Curl().easy_cleanup(Easy); }
    CURL* Easy = nullptr;
    // Set while the handle is in the multi handle.
    CURLM* Multi = nullptr;
    size_t Pedido = 0;
    char Error[CURL_ERROR_SIZE] = {};
};

THttpClient::~THttpClient()
{
    Abandona();
}

std::vector<std::optional<THttpResposta>> THttpClient::GetMany(
    const QStringList& AUrls, int AParallel, bool AFresh, qint64 ABudget)
{
    return Termina(Inicia(AUrls, AParallel, AFresh, ABudget));
}

int THttpClient::Inicia(const QStringList& AUrls, int AParallel, bool AFresh, qint64 ABudget)
{
    if (!FMulti) {
        FMulti.reset(Curl().multi_init());
        if (!FMulti)
            throw EBrimlowError(QStringLiteral("Não foi possível iniciar o cliente HTTP."));
    }
    Abandona();
    CURLM* multi = FMulti.get();
    Curl().multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(AParallel));
    Curl().multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(AParallel));
    auto grupo = std::make_unique<TGrupo>();
    grupo->Numero = ++FGrupos;
    grupo->Headers.reset(RequestHeaders(AFresh));
    grupo->Orcamento = ABudget;
    grupo->Paralelas = static_cast<size_t>(std::max(AParallel, 1));
    FGrupo = std::move(grupo);
    Acrescenta(FGrupo->Numero, AUrls);
    return FGrupo->Numero;
}

void THttpClient::Acrescenta(int AGrupo, const QStringList& AUrls)
{
    if (!FGrupo || FGrupo->Numero != AGrupo)
        return;
    for (const QString& url : AUrls) {
        TPedido& pedido = FGrupo->Pedidos.emplace_back();
        pedido.Url = url.toUtf8();
        pedido.Sink = [body = &pedido.Body](const char* AData, size_t ASize) {
            body->append(AData, static_cast<qsizetype>(ASize));
            return true;
        };
        pedido.Recepcao.Sink = &pedido.Sink;
        pedido.Recepcao.Limite = FLimites.MaxBytes;
        pedido.Recepcao.Orcamento = &FGrupo->Orcamento;
    }
    const size_t canais = std::min(FGrupo->Paralelas, FGrupo->Pedidos.size());
    while (FCanais.size() < canais) {
        auto canal = std::make_unique<TCanal>();
        // The copy carries every option of the client's handle (TLS, timeouts, agent).
        canal->Easy = Curl().easy_duphandle(FCurl.get());
        if (!canal->Easy)
            throw EBrimlowError(QStringLiteral("Não foi possível iniciar o cliente HTTP."));
        // A copy leaves the share behind.
        Curl().easy_setopt(canal->Easy, CURLOPT_SHARE, FShare.get());
        FCanais.push_back(std::move(canal));
    }
    // The handles without a transfer take the new addresses, which go out now: the server
    // works while the caller does.
    bool pediu = false;
    for (size_t i = 0; i < canais; ++i)
        if (!FCanais[i]->Multi)
            pediu = PedeProximo(*FCanais[i]) || pediu;
    if (pediu)
        Executa();
}

bool THttpClient::PedeProximo(TCanal& ACanal)
{
    if (FGrupo->Proximo == FGrupo->Pedidos.size())
        return false;
    ACanal.Pedido = FGrupo->Proximo++;
    TPedido& pedido = FGrupo->Pedidos[ACanal.Pedido];
    CURL* easy = ACanal.Easy;
    pedido.Recepcao.Curl = easy;
    ACanal.Error[0] = 0;
    Curl().easy_setopt(easy, CURLOPT_URL, pedido.Url.constData());
    Curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, FGrupo->Headers.get());
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, Recebe);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, &pedido.Recepcao);
    Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, ACanal.Error);
    Curl().easy_setopt(easy, CURLOPT_PRIVATE, &ACanal);
    if (Curl().multi_add_handle(FMulti.get(), easy) != CURLM_OK)
        throw EBrimlowError(QStringLiteral("Não foi possível iniciar o cliente HTTP."));
    ACanal.Multi = FMulti.get();
    return true;
}

void THttpClient::Solta(TCanal& ACanal)
{
    if (!ACanal.Multi)
        return;
    Curl().multi_remove_handle(ACanal.Multi, ACanal.Easy);
    ACanal.Multi = nullptr;
}

void THttpClient::Abandona()
{
    for (const std::unique_ptr<TCanal>& canal : FCanais)
        Solta(*canal);
    FGrupo.reset();
}

void THttpClient::EsqueceCanais()
{
    Abandona();
    FCanais.clear();
}

bool THttpClient::Executa()
{
    CURLM* multi = FMulti.get();
    int running = 0;
    if (Curl().multi_perform(multi, &running) != CURLM_OK)
        throw EBrimlowError(QStringLiteral("Falha no cliente HTTP."));
    bool pediu = false;
    int pending = 0;
    while (const CURLMsg* message = Curl().multi_info_read(multi, &pending)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        TCanal* canal = nullptr;
        Curl().easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &canal);
        TPedido& pedido = FGrupo->Pedidos[canal->Pedido];
        pedido.Feito = true;
        pedido.Code = message->data.result;
        if (pedido.Code == CURLE_OK) {
            Curl().easy_getinfo(canal->Easy, CURLINFO_RESPONSE_CODE, &pedido.Status);
            pedido.Redirecionado = !Redirecionamento(canal->Easy).isEmpty();
        } else {
            pedido.Erro = TransportError(pedido.Code, canal->Error);
        }
        // The handle goes on with the next answer of the group, over the connection it had.
        Solta(*canal);
        pediu = PedeProximo(*canal) || pediu;
    }
    // The addresses just taken up go out now, not at the next step.
    if (pediu && Curl().multi_perform(multi, &running) != CURLM_OK)
        throw EBrimlowError(QStringLiteral("Falha no cliente HTTP."));
    return running > 0 || pediu;
}

std::optional<THttpResposta> THttpClient::Toma(int AGrupo, qsizetype AIndice)
{
    if (!FGrupo || FGrupo->Numero != AGrupo || AIndice < 0 || static_cast<size_t>(AIndice) >= FGrupo->Pedidos.size())
        return std::nullopt;
    TPedido& pedido = FGrupo->Pedidos[static_cast<size_t>(AIndice)];
    while (!pedido.Feito && Executa())
        if (!pedido.Feito)
            Curl().multi_poll(FMulti.get(), nullptr, 0, 1000, nullptr);
    if (!pedido.Feito)
        return std::nullopt;
    std::optional<THttpResposta> resposta = RespostaDo(pedido);
    // What the caller holds now no longer counts against what the group may hold.
    if (resposta)
        FGrupo->Orcamento += resposta->Body.size();
    return resposta;
}

std::vector<std::optional<THttpResposta>> THttpClient::Termina(int AGrupo)
{
    if (!FGrupo || FGrupo->Numero != AGrupo)
        return {};
    while (Executa())
        Curl().multi_poll(FMulti.get(), nullptr, 0, 1000, nullptr);
    const std::unique_ptr<TGrupo> grupo = std::move(FGrupo);

    std::vector<std::optional<THttpResposta>> respostas;
    respostas.reserve(grupo->Pedidos.size());
    for (TPedido& pedido : grupo->Pedidos)
        respostas.push_back(RespostaDo(pedido));
    return respostas;
}

// ---------------------------------------------------------------------------------------

std::unique_ptr<THttpLeitura> THttpClient::Abre(
    const QString& AUrl, const std::optional<QByteArray>& APost, const QList<QByteArray>& AHeaders)
{
    std::unique_ptr<THttpLeitura> leitura(new THttpLeitura);
    leitura->FUrl = AUrl.toUtf8();
    leitura->FLimite = FLimites.MaxBytes;
    leitura->FErrorBuffer = QByteArray(CURL_ERROR_SIZE, '\0');
    leitura->FMulti = Curl().multi_init();
    // The copy carries every option of the client's handle (TLS, timeouts, agent).
    leitura->FEasy = Curl().easy_duphandle(FCurl.get());
    if (!leitura->FMulti || !leitura->FEasy)
        throw EBrimlowError(QStringLiteral("Não foi possível iniciar o cliente HTTP."));
    CURL* easy = leitura->FEasy;
    leitura->FHeaders = RequestHeaders(false);
    for (const QByteArray& header : AHeaders)
        leitura->FHeaders = Curl().slist_append(leitura->FHeaders, header.constData());
    Curl().easy_setopt(easy, CURLOPT_SHARE, FShare.get());
    Curl().easy_setopt(easy, CURLOPT_URL, leitura->FUrl.constData());
    Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, leitura->FHeaders);
    // A body of any length may take its time, as long as it keeps coming.
    Curl().easy_setopt(easy, CURLOPT_TIMEOUT, 0L);
    if (APost) {
        leitura->FPost = *APost;
        Curl().easy_setopt(easy, CURLOPT_POST, 1L);
        Curl().easy_setopt(easy, CURLOPT_POSTFIELDS, leitura->FPost.constData());
        Curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(leitura->FPost.size()));
    } else {
        Curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, THttpLeitura::Recebe);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, leitura.get());
    Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, THttpLeitura::Cabecalho);
    Curl().easy_setopt(easy, CURLOPT_HEADERDATA, leitura.get());
    Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, leitura->FErrorBuffer.data());
    if (Curl().multi_add_handle(leitura->FMulti, easy) != CURLM_OK)
        throw EBrimlowError(QStringLiteral("Não foi possível iniciar o cliente HTTP."));
    return leitura;
}

THttpLeitura::~THttpLeitura()
{
    if (FMulti && FEasy)
        Curl().multi_remove_handle(FMulti, FEasy);
    if (FEasy)
        Curl().easy_cleanup(FEasy);
    if (FMulti)
        Curl().multi_cleanup(FMulti);
    Curl().slist_free_all(FHeaders);
}

size_t THttpLeitura::Recebe(char* AData, size_t ASize, size_t ACount, void* AUser)
{
    auto& leitura = *static_cast<THttpLeitura*>(AUser);
    const size_t bytes = ASize * ACount;
    leitura.FRecebidos += static_cast<qint64>(bytes);
    if (leitura.FRecebidos > leitura.FLimite) {
        leitura.FExcedeu = true;
        return 0;
    }
    leitura.FPendente.append(AData, static_cast<qsizetype>(bytes));
    return bytes;
}

size_t THttpLeitura::Cabecalho(char* AData, size_t ASize, size_t ACount, void* AUser)
{
    auto& leitura = *static_cast<THttpLeitura*>(AUser);
    const size_t bytes = ASize * ACount;
    // The blank line ends a head; a "100 Continue" head is followed by the real one.
    if (bytes <= 2 && (bytes == 0 || AData[0] == '\r' || AData[0] == '\n')) {
        long status = 0;
        Curl().easy_getinfo(leitura.FEasy, CURLINFO_RESPONSE_CODE, &status);
        leitura.FCabecalho = status >= 200;
    }
    return bytes;
}

void THttpLeitura::Passo()
{
    int running = 0;
    if (Curl().multi_perform(FMulti, &running) != CURLM_OK)
        throw EBrimlowError(QStringLiteral("Falha no cliente HTTP."));
    int pending = 0;
    while (const CURLMsg* message = Curl().multi_info_read(FMulti, &pending)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        FFeito = true;
        if (message->data.result != CURLE_OK && !FExcedeu)
            FErro = TransportError(message->data.result, FErrorBuffer.constData());
    }
    if (FExcedeu)
        throw EHttpError(QStringLiteral("Resposta grande demais: [%1] passou do limite de %2 bytes.")
                             .arg(SemLogin(QString::fromUtf8(FUrl)), QString::number(FLimite)));
    if (!FFeito && running > 0 && FPendente.size() == FLido)
        Curl().multi_poll(FMulti, nullptr, 0, 1000, nullptr);
}

long THttpLeitura::Status()
{
    while (!FCabecalho && !FFeito)
        Passo();
    long status = 0;
    if (FErro.isEmpty() || FCabecalho)
        Curl().easy_getinfo(FEasy, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

QByteArray THttpLeitura::ContentType() const
{
    char* tipo = nullptr;
    Curl().easy_getinfo(FEasy, CURLINFO_CONTENT_TYPE, &tipo);
    return tipo ? QByteArray(tipo) : QByteArray();
}

QString THttpLeitura::Destino() const
{
    return Redirecionamento(FEasy);
}

size_t THttpLeitura::Le(char* ABuffer, size_t ASize)
{
    while (FPendente.size() == FLido && !FFeito)
        Passo();
    const auto quantos = std::min(static_cast<qsizetype>(ASize), FPendente.size() - FLido);
    std::memcpy(ABuffer, FPendente.constData() + FLido, static_cast<size_t>(quantos));
    FLido += quantos;
    if (FLido == FPendente.size()) {
        FPendente.clear();
        FLido = 0;
    }
    return static_cast<size_t>(quantos);
}
