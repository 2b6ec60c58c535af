#pragma once
// Downloads asked ahead of their turn, as a queue: the addresses a run will ask next are put
// in, in order, and from the first one taken on go out over several connections, a batch
// beyond the last one taken, so that the server works while the caller writes; each answer is
// taken in its own turn, which may be as soon as it has come. The checkouts keep their order
// of logging, writing and failing; only the server sees the requests sooner. The answers
// waiting hold at most a fixed number of bytes: one that does not fit is not kept, and the
// caller asks for it in its turn.
#include "repositories/UHttpClient.h"

#include <QHash>
#include <QStringList>
#include <optional>

class TBuscaAntecipada {
public:
    // What the answers waiting may hold at once, by default.
    static constexpr qint64 C_ORCAMENTO = 64LL * 1024 * 1024;

    // AFresh: ask every cache on the way for a fresh copy. ALote: addresses kept asked beyond
    // the last one taken. AOrcamento: bytes the answers waiting may hold at once.
    TBuscaAntecipada(bool AFresh, int ALote, int AParalelas, qint64 AOrcamento = C_ORCAMENTO);

    // Puts the addresses the run will ask next in the queue, in order; they go out from the
    // first one taken on. What an earlier call put in and was not taken is dropped.
    void Pede(QStringList AUrls);
    // The answer for an address of the queue, once, waited for when it is on its way. Empty
    // for an address not in the queue or taken already, for one whose answer did not fit,
    // and when another request of the client ended the queue's: the caller asks for it itself.
    std::optional<THttpResposta> Toma(THttpClient& AHttp, const QString& AUrl);

private:
    // Sends the addresses up to ALimite (a place in the queue) that have not gone yet.
    void EnviaAte(THttpClient& AHttp, qsizetype ALimite);

    bool FFresh;
    int FLote;
    int FParalelas;
    qint64 FOrcamento;
    // The queue's addresses in order, and the place of each (also its place in the client's
    // group).
    QStringList FFila;
    QHash<QString, qsizetype> FLugares;
    // How many of the queue have gone to the client, and its group's number.
    qsizetype FEnviados = 0;
    int FGrupo = 0;
};
