#pragma once
// Downloads asked ahead of their turn: the addresses a run will ask, in order, are fetched a
// batch at a time over several connections when the first of a batch is asked; each answer
// then waits until its own turn takes it. The checkouts keep their order of logging, writing
// and failing; only the server sees the requests sooner.
#include "repositories/UHttpClient.h"

#include <QHash>
#include <QStringList>
#include <optional>

class TBuscaAntecipada {
public:
    // AFresh: ask every cache on the way for a fresh copy.
    TBuscaAntecipada(bool AFresh, int ALote, int AParalelas);

    // The addresses the run will ask, in order; forgets an earlier plan and its answers.
    void Planeja(QStringList AUrls);
    // Asks for all the addresses now; their answers wait for Toma.
    void BuscaJa(THttpClient& AHttp, const QStringList& AUrls);
    // The answer for an address, once: one fetched already, else, for a planned address,
    // fetched now with the rest of its batch. Empty for an address neither fetched nor planned.
    std::optional<THttpResposta> Toma(THttpClient& AHttp, const QString& AUrl);

private:
    bool FFresh;
    int FLote;
    int FParalelas;
    QStringList FPlano;
    qsizetype FBuscados = 0;
    QHash<QString, THttpResposta> FRespostas;
};
