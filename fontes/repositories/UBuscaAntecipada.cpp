#include "repositories/UBuscaAntecipada.h"

TBuscaAntecipada::TBuscaAntecipada(bool AFresh, int ALote, int AParalelas, qint64 AOrcamento)
    : FFresh(AFresh)
    , FLote(ALote)
    , FParalelas(AParalelas)
    , FOrcamento(AOrcamento)
{
}

void TBuscaAntecipada::Planeja(QStringList AUrls)
{
    AUrls.removeDuplicates();
    FPlano = std::move(AUrls);
    FBuscados = 0;
    FRespostas.clear();
    FGuardados = 0;
}

void TBuscaAntecipada::BuscaJa(THttpClient& AHttp, const QStringList& AUrls)
{
    std::vector<std::optional<THttpResposta>> respostas
        = AHttp.GetMany(AUrls, FParalelas, FFresh, FOrcamento - FGuardados);
    for (qsizetype i = 0; i < AUrls.size(); ++i) {
        std::optional<THttpResposta>& resposta = respostas[static_cast<size_t>(i)];
        if (!resposta)
            continue;
        FGuardados += resposta->Body.size();
        FRespostas.insert(AUrls[i], std::move(*resposta));
    }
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
    const auto it = FRespostas.find(AUrl);
    if (it == FRespostas.end())
        return std::nullopt;
    THttpResposta resposta = std::move(it.value());
    FRespostas.erase(it);
    FGuardados -= resposta.Body.size();
    return resposta;
}
