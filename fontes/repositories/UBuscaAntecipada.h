#pragma once
// Downloads asked ahead of their turn: the addresses a run will ask, in order, are fetched a
// batch at a time over several connections when the first of a batch is asked; each answer
// then waits until its own turn takes it. The next batch starts then and moves on at every
// answer taken, so that the server works while the caller writes. The checkouts keep their
// order of logging, writing and failing; only the server sees the requests sooner. The answers waiting hold at most a
// fixed number of bytes: one that does not fit is asked again in its turn.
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
    // The answer for an address, once: one fetched already, else, for a planned address,
    // fetched now with the rest of its batch (a batch started ahead is waited for). Empty for
    // an address neither fetched nor planned, and for one whose answer did not fit: the caller
    // asks for it itself.
    std::optional<THttpResposta> Toma(THttpClient& AHttp, const QString& AUrl);

private:
    // Starts the batch of the plan from AInicio; its answers may take what the answers waiting
    // leave of the budget.
    void IniciaLote(THttpClient& AHttp, qsizetype AInicio);
    // Waits for the batch under way and keeps its answers.
    void RecolheLote(THttpClient& AHttp);
    bool FFresh;
    int FLote;
    int FParalelas;
    qint64 FOrcamento;
    QStringList FPlano;
    qsizetype FBuscados = 0;
    // The addresses of the batch under way, and its group in the client.
    QStringList FEmCurso;
    int FGrupo = 0;
    QHash<QString, THttpResposta> FRespostas;
    // Bytes of the bodies in FRespostas.
    qint64 FGuardados = 0;
};
