#include "repositories/UHttpClient.h"

#include "frame/UErros.h"

#include <curl/curl.h>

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
}

THttpClient::~THttpClient()
{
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
    FCABundle = AFile.toLocal8Bit();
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

THttpResposta THttpClient::Get(const QString& AUrl, bool AFresh,
                               const std::function<bool(const char*, size_t)>& ASink)
{
    CURL* curl = Handle(FCurl);
    const QByteArray url = AUrl.toUtf8();
    curl_slist* headers = nullptr;
    for (const curl_slist* item = FHeaders; item; item = item->next)
        headers = curl_slist_append(headers, item->data);
    if (AFresh) {
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        headers = curl_slist_append(headers, "Pragma: no-cache");
    }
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
        resposta.Erro = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        return resposta;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &resposta.Status);
    return resposta;
}
