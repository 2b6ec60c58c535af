#include "repositories/UBuscaAntecipada.h"

#include <algorithm>

TBuscaAntecipada::TBuscaAntecipada(bool AFresh, int ALote, int AParalelas, qint64 AOrcamento)
    : FFresh(AFresh)
    , FLote(ALote)
    , FParalelas(AParalelas)
    , FOrcamento(AOrcamento)
{
}

void TBuscaAntecipada::Pede(QStringList AUrls)
{
    AUrls.removeDuplicates();
    FFila = std::move(AUrls);
    FLugares.clear();
    FLugares.reserve(FFila.size());
    for (qsizetype i = 0; i < FFila.size(); ++i)
        FLugares.insert(FFila[i], i);
    FEnviados = 0;
}

void TBuscaAntecipada::EnviaAte(THttpClient& AHttp, qsizetype ALimite)
{
    const qsizetype ate = std::min(ALimite, FFila.size());
    if (ate <= FEnviados)
        return;
    const QStringList urls = FFila.mid(FEnviados, ate - FEnviados);
    // The client's group is the queue's: its budget is the one of the answers waiting.
    if (FEnviados == 0)
        FGrupo = AHttp.Inicia(urls, FParalelas, FFresh, FOrcamento);
    else
        AHttp.Acrescenta(FGrupo, urls);
    FEnviados = ate;
}

std::optional<THttpResposta> TBuscaAntecipada::Toma(THttpClient& AHttp, const QString& AUrl)
{
    const auto lugar = FLugares.constFind(AUrl);
    if (lugar == FLugares.cend())
        return std::nullopt;
    // A batch stays asked beyond the address taken, so that the server works while the caller
    // writes.
    EnviaAte(AHttp, lugar.value() + 1 + FLote);
    return AHttp.Toma(FGrupo, lugar.value());
}
