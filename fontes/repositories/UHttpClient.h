#pragma once
// A plain HTTP(S) GET client over one libcurl easy handle: connections are kept alive
// between requests to the same server. It speaks http and https only; an address with any
// other scheme gets no answer. One client per thread; not shareable across threads.
#include "frame/UErros.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// An answer the client refuses: larger than the limit, or a redirect to another server.
BRIMLOW_ERROR_KIND(EHttpError)

// Limits of every request (section "HTTP" of the settings file).
struct THttpLimites {
    // "MaxBytes": bytes of one answer, counted after decoding (gzip, deflate).
    qint64 MaxBytes = 256LL * 1024 * 1024;
    // "ConnectTimeout": seconds allowed to connect.
    long ConnectTimeout = 30;
    // "StallTimeout": seconds an answer may go on at under a byte a second before it is cut off.
    long StallTimeout = 60;
};

struct THttpResposta {
    // 0 when no answer came (unreachable, refused, timed out, malformed URL).
    long Status = 0;
    QByteArray Body;
    // The transport failure, empty when an answer came.
    QString Erro;
    bool Respondeu() const { return Erro.isEmpty(); }
};

// Loads libcurl and starts it, as the first client does: a thread may do it while the caller
// goes on. Raises EBrimlowError when libcurl cannot be loaded.
void PreparaHttp();

// True when both addresses name the same scheme, host and port (the scheme's port when none
// is written).
bool SameServer(const QUrl& A, const QUrl& B);

class THttpLeitura;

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
    // Applies to the requests that follow.
    void SetLimites(const THttpLimites& ALimites);
    const THttpLimites& Limites() const { return FLimites; }

    // GET of a URL. AFresh asks every cache on the way for a fresh copy. The body is kept
    // whatever the status. Redirects are followed on the same scheme, host and port only.
    // Raises EHttpError for an answer past MaxBytes and for a redirect to another server.
    THttpResposta Get(const QString& AUrl, bool AFresh = false);
    // GET whose body goes to ASink chunk by chunk instead of being kept; ASink returns false
    // to stop the transfer. Raises EHttpError as Get, once ASink may have had part of the body.
    THttpResposta Get(const QString& AUrl, bool AFresh, const std::function<bool(const char*, size_t)>& ASink);
    // GETs of several URLs over at most AParallel connections at once, with the same
    // settings and headers as Get; the answers come back in the order of AUrls. Connections
    // are kept for the next call. The bodies together hold at most ABudget bytes: an answer
    // that does not fit, one past MaxBytes and a redirect come back empty, for Get to ask
    // again in its turn.
    std::vector<std::optional<THttpResposta>> GetMany(
        const QStringList& AUrls, int AParallel, bool AFresh, qint64 ABudget);
    // GetMany in steps, for the queue of answers asked ahead (UBuscaAntecipada): Inicia
    // sends the GETs and returns at once with the number of the group, Acrescenta sends more
    // in the same group, Toma waits for one answer (by its place in the group) and gives it
    // as GetMany would, once, Termina waits for the group to end and gives the answers not
    // taken as GetMany does. An answer taken leaves the budget. One group at a time: starting
    // another (GetMany too) abandons the one under way, whose Toma and Termina then give no
    // answer at all.
    int Inicia(const QStringList& AUrls, int AParallel, bool AFresh, qint64 ABudget);
    void Acrescenta(int AGrupo, const QStringList& AUrls);
    std::optional<THttpResposta> Toma(int AGrupo, qsizetype AIndice);
    std::vector<std::optional<THttpResposta>> Termina(int AGrupo);
    // Starts a GET, or a POST of APost when it is given, whose answer the caller reads as it
    // comes (THttpLeitura). AHeaders go besides the client's own.
    std::unique_ptr<THttpLeitura> Abre(
        const QString& AUrl, const std::optional<QByteArray>& APost, const QList<QByteArray>& AHeaders);

private:
    // One request, without following a redirect; ADestino gets the address a redirect
    // leads to.
    THttpResposta Pede(
        const QString& AUrl, bool AFresh, const std::function<bool(const char*, size_t)>& ASink, QString& ADestino);
    struct curl_slist* RequestHeaders(bool AFresh) const;
    // libcurl's handles (easy, multi and share handles are all void to libcurl), each
    // freed by its own function of the library loaded at run time. The multi handle goes
    // before the easy handle it was copied from.
    struct TEasyFree {
        void operator()(void* AEasy) const;
    };
    struct TMultiFree {
        void operator()(void* AMulti) const;
    };
    struct TShareFree {
        void operator()(void* AShare) const;
    };
    struct TSlistFree {
        void operator()(struct curl_slist* AList) const;
    };
    // The answers of a group, and the easy handles that ask them.
    struct TGrupo;
    struct TCanal;
    // One step of the multi handle, noting the transfers that ended and starting the next
    // ones on the handles they freed; false once none runs.
    bool Executa();
    // Starts the group's next answer on ACanal; false when every one has been asked.
    bool PedeProximo(TCanal& ACanal);
    // Takes ACanal out of the multi handle.
    void Solta(TCanal& ACanal);
    // Ends the group under way, without its answers.
    void Abandona();
    // Drops the easy handles, so that the next group copies the client's options again.
    void EsqueceCanais();
    // The connections every handle of the client shares, so that a single GET goes over one
    // a group opened; it goes after them all.
    std::unique_ptr<void, TShareFree> FShare;
    std::unique_ptr<void, TEasyFree> FCurl;
    std::unique_ptr<void, TMultiFree> FMulti;
    // After the multi handle, so that they go before it.
    std::vector<std::unique_ptr<TCanal>> FCanais;
    std::unique_ptr<TGrupo> FGrupo;
    int FGrupos = 0;
    std::unique_ptr<struct curl_slist, TSlistFree> FHeaders;
    QByteArray FUserAgent;
    QByteArray FCABundle;
    QByteArray FDefaultCABundle;
    THttpLimites FLimites;
};

// An answer read piece by piece as it comes, for a caller that consumes a body while it
// arrives (a Git pack) rather than holding it whole. It goes over a copy of its client's
// handle: the same options, limits and certificate checks, and no limit on the whole time
// besides the stall limit. Redirects are not followed: Destino says where one leads.
class THttpLeitura {
public:
    ~THttpLeitura();
    THttpLeitura(const THttpLeitura&) = delete;
    THttpLeitura& operator=(const THttpLeitura&) = delete;

    // Waits for the head of the answer; its status, 0 when no answer came (Erro says why).
    long Status();
    // After Status: the answer's Content-Type, and where a 3xx answer leads (else empty).
    QByteArray ContentType() const;
    QString Destino() const;
    // Why no answer, or no whole answer, came; empty while all is well.
    const QString& Erro() const { return FErro; }
    // Up to ASize bytes of the body, waiting until some come; 0 at its end, and after a
    // failure (Erro). Raises EHttpError once the body passes the client's MaxBytes.
    size_t Le(char* ABuffer, size_t ASize);

private:
    friend class THttpClient;
    THttpLeitura() = default;
    // One step of the transfer: what has come is taken, waiting up to a second for more.
    void Passo();
    static size_t Recebe(char* AData, size_t ASize, size_t ACount, void* AUser);
    static size_t Cabecalho(char* AData, size_t ASize, size_t ACount, void* AUser);
    void* FEasy = nullptr;
    void* FMulti = nullptr;
    struct curl_slist* FHeaders = nullptr;
    QByteArray FUrl;
    QByteArray FPost;
    QByteArray FPendente;
    qsizetype FLido = 0;
    qint64 FRecebidos = 0;
    qint64 FLimite = 0;
    bool FCabecalho = false;
    bool FFeito = false;
    bool FExcedeu = false;
    QString FErro;
    QByteArray FErrorBuffer;
};
