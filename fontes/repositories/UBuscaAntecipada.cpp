#include "repositories/UBuscaAntecipada.h"

TBuscaAntecipada::TBuscaAntecipada(bool AFresh, int ALote, int AParalelas)
    : FFresh(AFresh), FLote(ALote), FParalelas(AParalelas)
{
}

void TBuscaAntecipada::Planeja(QStringList AUrls)
{
    AUrls.removeDuplicates();
    FPlano = std::move(AUrls);
    FBuscados = 0;
    FRespostas.clear();
}

void TBuscaAntecipada::BuscaJa(THttpClient& AHttp, const QStringList& AUrls)
{
    std::vector<THttpResposta> respostas = AHttp.GetMany(AUrls, FParalelas, FFresh);
    for (qsizetype i = 0; i < AUrls.size(); ++i)
        FRespostas.insert(AUrls[i], std::move(respostas[static_cast<size_t>(i)]));
}

std::optional<THttpResposta> TBuscaAntecipada::Toma(THttpClient& AHttp, const QString& AUrl)
{
    if (!FRespostas.contains(AUrl)) {
        const qsizetype at = FPlano.indexOf(AUrl, FBuscados);
        if (at < 0)
            return std::nullopt;
        const QStringList lote = FPlano.mid(at, FLote);
        FBuscados = at + lote.size();
        BuscaJa(AHttp, lote);
    }
    return FRespostas.take(AUrl);
}
