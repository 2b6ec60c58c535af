#pragma once
// A plain HTTP(S) GET client over one libcurl easy handle: connections are kept alive
// between requests to the same server. One client per thread; not shareable across threads.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct THttpResposta {
    // 0 when no answer came (unreachable, refused, timed out, malformed URL).
    long Status = 0;
    QByteArray Body;
    // The transport failure, empty when an answer came.
    QString Erro;
    bool Respondeu() const { return Erro.isEmpty(); }
};

class THttpClient {
public:
    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    void SetUserAgent(const QString& AUserAgent);
    // Extra request headers ("Name: value"), sent with every request. Never logged.
    void SetHeaders(const QList<QByteArray>& AHeaders);
    // A CA file to verify servers against, besides the system's CA folder; empty for the
    // built-in CA file.
    void SetCABundle(const QString& AFile);
    // Seconds allowed to connect, and for a whole request.
    void SetTimeouts(long AConnectSeconds, long ATotalSeconds);

    // GET of a URL. AFresh asks every cache on the way for a fresh copy. The body is kept
    // whatever the status.
    THttpResposta Get(const QString& AUrl, bool AFresh = false);
    // GET whose body goes to ASink chunk by chunk instead of being kept; ASink returns false
    // to stop the transfer.
    THttpResposta Get(const QString& AUrl, bool AFresh, const std::function<bool(const char*, size_t)>& ASink);
    // GETs of several URLs over at most AParallel connections at once, with the same
    // settings and headers as Get; the answers come back in the order of AUrls. Connections
    // are kept for the next call.
    std::vector<THttpResposta> GetMany(const QStringList& AUrls, int AParallel, bool AFresh = false);

private:
    struct curl_slist* RequestHeaders(bool AFresh) const;
    void* FCurl;
    void* FMulti = nullptr;
    struct curl_slist* FHeaders = nullptr;
    QByteArray FUserAgent;
    QByteArray FCABundle;
    QByteArray FDefaultCABundle;
};
