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
    FEmCurso.clear();
    FRespostas.clear();
    FGuardados = 0;
}

void TBuscaAntecipada::BuscaJa(THttpClient& AHttp, const QStringList& AUrls)
{
    // Asking now would abandon the batch under way.
    RecolheLote(AHttp);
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

void TBuscaAntecipada::IniciaLote(THttpClient& AHttp, qsizetype AInicio)
{
    FEmCurso = FPlano.mid(AInicio, FLote);
    FBuscados = AInicio + FEmCurso.size();
    FGrupo = AHttp.Inicia(FEmCurso, FParalelas, FFresh, FOrcamento - FGuardados);
}

void TBuscaAntecipada::RecolheLote(THttpClient& AHttp)
{
    if (FEmCurso.isEmpty())
        return;
    std::vector<std::optional<THttpResposta>> respostas = AHttp.Termina(FGrupo);
    // A batch abandoned by another request gives nothing: its addresses are asked in their turn.
    for (size_t i = 0; i < respostas.size(); ++i) {
        std::optional<THttpResposta>& resposta = respostas[i];
        if (!resposta)
            continue;
        FGuardados += resposta->Body.size();
        FRespostas.insert(FEmCurso[static_cast<qsizetype>(i)], std::move(*resposta));
    }
    FEmCurso.clear();
}

std::optional<THttpResposta> TBuscaAntecipada::Toma(THttpClient& AHttp, const QString& AUrl)
{
    if (!FRespostas.contains(AUrl) && FEmCurso.contains(AUrl))
        RecolheLote(AHttp);
    if (!FRespostas.contains(AUrl)) {
        const qsizetype at = FPlano.indexOf(AUrl, FBuscados);
        if (at < 0)
            return std::nullopt;
        RecolheLote(AHttp);
        IniciaLote(AHttp, at);
        RecolheLote(AHttp);
    }
    // The next batch comes while this one is taken, a step at every answer.
    if (FEmCurso.isEmpty() && FBuscados < FPlano.size())
        IniciaLote(AHttp, FBuscados);
    else
        AHttp.Avanca();
    const auto it = FRespostas.find(AUrl);
    if (it == FRespostas.end())
        return std::nullopt;
    THttpResposta resposta = std::move(it.value());
    FRespostas.erase(it);
    FGuardados -= resposta.Body.size();
    return resposta;
}
