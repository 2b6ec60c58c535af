#include "repositories/UHttpClient.h"

#include "frame/UErros.h"

#include <curl/curl.h>
#include <memory>

namespace {

struct TCurlGlobal {
    TCurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~TCurlGlobal() { curl_global_cleanup(); }
};

void EnsureCurlGlobal()
{
    static TCurlGlobal global;
}

size_t WriteToSink(char* AData, size_t ASize, size_t ACount, void* AUser)
{
    const auto& sink = *static_cast<const std::function<bool(const char*, size_t)>*>(AUser);
    const size_t bytes = ASize * ACount;
    return sink(AData, bytes) ? bytes : 0;
}

CURL* Handle(void* ACurl)
{
    return static_cast<CURL*>(ACurl);
}

using TSlist = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// One transfer of GetMany: its own easy handle (a copy of the client's), body and error text.
struct TTransfer {
    TTransfer() = default;
    TTransfer(const TTransfer&) = delete;
    TTransfer& operator=(const TTransfer&) = delete;
    ~TTransfer()
    {
        if (Multi)
            curl_multi_remove_handle(Multi, Easy);
        curl_easy_cleanup(Easy);
    }
    CURL* Easy = nullptr;
    CURLM* Multi = nullptr;
    QByteArray Url;
    QByteArray Body;
    std::function<bool(const char*, size_t)> Sink;
    char Error[CURL_ERROR_SIZE] = {};
    // Stays "nothing received" unless the transfer reports its end.
    CURLcode Code = CURLE_GOT_NOTHING;
};

QString TransportError(CURLcode ACode, const char* AErrorBuffer)
{
    return QString::fromUtf8(AErrorBuffer[0] ? AErrorBuffer : curl_easy_strerror(ACode));
}

} // namespace

THttpClient::THttpClient()
{
    EnsureCurlGlobal();
    FCurl = curl_easy_init();
    if (!FCurl)
        throw EBrimlowError(QStringLiteral("Não foi possível iniciar o cliente HTTP."));
    curl_easy_setopt(Handle(FCurl), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Handle(FCurl), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(Handle(FCurl), CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(Handle(FCurl), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(Handle(FCurl), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(Handle(FCurl), CURLOPT_ACCEPT_ENCODING, "");
    SetTimeouts(30, 600);
    // The built-in CA file, so that an empty SetCABundle can give it back (setting none
    // would leave the client without one).
    char* defaultCABundle = nullptr;
    if (curl_easy_getinfo(Handle(FCurl), CURLINFO_CAINFO, &defaultCABundle) == CURLE_OK && defaultCABundle)
        FDefaultCABundle = defaultCABundle;
}

THttpClient::~THttpClient()
{
    if (FMulti)
        curl_multi_cleanup(static_cast<CURLM*>(FMulti));
    curl_easy_cleanup(Handle(FCurl));
    curl_slist_free_all(FHeaders);
}

void THttpClient::SetUserAgent(const QString& AUserAgent)
{
    FUserAgent = AUserAgent.toUtf8();
    curl_easy_setopt(Handle(FCurl), CURLOPT_USERAGENT, FUserAgent.constData());
}

void THttpClient::SetHeaders(const QList<QByteArray>& AHeaders)
{
    curl_slist_free_all(FHeaders);
    FHeaders = nullptr;
    for (const QByteArray& header : AHeaders)
        FHeaders = curl_slist_append(FHeaders, header.constData());
}

void THttpClient::SetCABundle(const QString& AFile)
{
    FCABundle = AFile.isEmpty() ? FDefaultCABundle : AFile.toLocal8Bit();
    curl_easy_setopt(Handle(FCurl), CURLOPT_CAINFO, FCABundle.isEmpty() ? nullptr : FCABundle.constData());
}

void THttpClient::SetTimeouts(long AConnectSeconds, long ATotalSeconds)
{
    curl_easy_setopt(Handle(FCurl), CURLOPT_CONNECTTIMEOUT, AConnectSeconds);
    curl_easy_setopt(Handle(FCurl), CURLOPT_TIMEOUT, ATotalSeconds);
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
    CURL* curl = Handle(FCurl);
    const QByteArray url = AUrl.toUtf8();
    curl_slist* headers = RequestHeaders(AFresh);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToSink);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ASink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);

    THttpResposta resposta;
    if (code != CURLE_OK) {
        resposta.Erro = TransportError(code, errorBuffer);
        return resposta;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &resposta.Status);
    return resposta;
}

curl_slist* THttpClient::RequestHeaders(bool AFresh) const
{
    curl_slist* headers = nullptr;
    for (const curl_slist* item = FHeaders; item; item = item->next)
        headers = curl_slist_append(headers, item->data);
    if (AFresh) {
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        headers = curl_slist_append(headers, "Pragma: no-cache");
    }
    return headers;
}

std::vector<THttpResposta> THttpClient::GetMany(const QStringList& AUrls, int AParallel, bool AFresh)
{
    if (!FMulti) {
        FMulti = curl_multi_init();
        if (!FMulti)
            throw EBrimlowError(QStringLiteral("Não foi possível iniciar o cliente HTTP."));
    }
    CURLM* multi = static_cast<CURLM*>(FMulti);
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(AParallel));
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(AParallel));
    const TSlist headers(RequestHeaders(AFresh), &curl_slist_free_all);

    std::vector<std::unique_ptr<TTransfer>> transfers;
    for (const QString& url : AUrls) {
        auto transfer = std::make_unique<TTransfer>();
        // The copy carries every option of the client's handle (TLS, timeouts, agent).
        transfer->Easy = curl_easy_duphandle(Handle(FCurl));
        if (!transfer->Easy)
            throw EBrimlowError(QStringLiteral("Não foi possível iniciar o cliente HTTP."));
        transfer->Url = url.toUtf8();
        transfer->Sink = [body = &transfer->Body](const char* AData, size_t ASize) {
            body->append(AData, static_cast<qsizetype>(ASize));
            return true;
        };
        curl_easy_setopt(transfer->Easy, CURLOPT_URL, transfer->Url.constData());
        curl_easy_setopt(transfer->Easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(transfer->Easy, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(transfer->Easy, CURLOPT_WRITEFUNCTION, WriteToSink);
        curl_easy_setopt(transfer->Easy, CURLOPT_WRITEDATA, &transfer->Sink);
        curl_easy_setopt(transfer->Easy, CURLOPT_ERRORBUFFER, transfer->Error);
        curl_easy_setopt(transfer->Easy, CURLOPT_PRIVATE, transfer.get());
        if (curl_multi_add_handle(multi, transfer->Easy) != CURLM_OK)
            throw EBrimlowError(QStringLiteral("Não foi possível iniciar o cliente HTTP."));
        transfer->Multi = multi;
        transfers.push_back(std::move(transfer));
    }

    for (int running = 1; running > 0;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            throw EBrimlowError(QStringLiteral("Falha no cliente HTTP."));
        if (running > 0)
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    int pending = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi, &pending)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        TTransfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        transfer->Code = message->data.result;
    }

    std::vector<THttpResposta> respostas(transfers.size());
    for (size_t i = 0; i < transfers.size(); ++i) {
        TTransfer& transfer = *transfers[i];
        if (transfer.Code != CURLE_OK) {
            respostas[i].Erro = TransportError(transfer.Code, transfer.Error);
            continue;
        }
        curl_easy_getinfo(transfer.Easy, CURLINFO_RESPONSE_CODE, &respostas[i].Status);
        respostas[i].Body = std::move(transfer.Body);
    }
    return respostas;
}
