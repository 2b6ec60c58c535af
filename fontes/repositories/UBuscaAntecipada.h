#pragma once
// Downloads asked ahead of their turn: from the first address a run asks, the addresses it
// will ask next, in order, are fetched over several connections, a batch beyond the one taken,
// so that the server works while the caller writes. Each answer waits until its own turn
// takes it, which may be as soon as it has come. The checkouts keep their order of logging,
// writing and failing; only the server sees the requests sooner. The answers waiting hold at
// most a fixed number of bytes: one that does not fit is asked again in its turn.
#include "repositories/UHttpClient.h"

#include <QHash>
#include <QStringList>
#include <optional>

class TBuscaAntecipada {
public:
    // What the answers waiting may hold at once, by default.
    static constexpr qint64 C_ORCAMENTO = 64LL * 1024 * 1024;

    // AFresh: ask every cache on the way for a fresh copy. AOrcamento: bytes the answers
    // waiting may hold at once.
    TBuscaAntecipada(bool AFresh, int ALote, int AParalelas, qint64 AOrcamento = C_ORCAMENTO);

    // The addresses the run will ask, in order; forgets an earlier plan and its answers.
    void Planeja(QStringList AUrls);
    // Asks for all the addresses now; their answers wait for Toma, as far as they fit.
    void BuscaJa(THttpClient& AHttp, const QStringList& AUrls);
    // The answer for an address, once: one fetched already, else, for a planned address, its
    // answer waited for while the batch beyond it is asked. Empty for an address neither
    // fetched nor planned, and for one whose answer did not fit: the caller asks for it itself.
    std::optional<THttpResposta> Toma(THttpClient& AHttp, const QString& AUrl);

private:
    // Starts a group with the batch of the plan from AInicio; its answers may take what the
    // answers waiting leave of the budget.
    void IniciaLote(THttpClient& AHttp, qsizetype AInicio);
    // Adds to the group the planned addresses that keep a batch asked beyond the last taken.
    void Acrescenta(THttpClient& AHttp);
    // Waits for the group under way and keeps the answers not taken.
    void RecolheLote(THttpClient& AHttp);
    bool FFresh;
    int FLote;
    int FParalelas;
    qint64 FOrcamento;
    QStringList FPlano;
    qsizetype FBuscados = 0;
    // The addresses of the group under way, in its order, and its number in the client.
    QStringList FEmCurso;
    int FGrupo = 0;
    // The place in FEmCurso after the last address taken.
    qsizetype FCursor = 0;
    QHash<QString, THttpResposta> FRespostas;
    // Bytes of the bodies in FRespostas.
    qint64 FGuardados = 0;
};
