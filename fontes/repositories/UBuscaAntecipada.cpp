#include "repositories/UBuscaAntecipada.h"

#include <algorithm>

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
    FCursor = 0;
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
    FCursor = 0;
    FGrupo = AHttp.Inicia(FEmCurso, FParalelas, FFresh, FOrcamento - FGuardados);
}

void TBuscaAntecipada::Acrescenta(THttpClient& AHttp)
{
    const qsizetype falta = std::min(FCursor + FLote - FEmCurso.size(), FPlano.size() - FBuscados);
    if (falta <= 0)
        return;
    const QStringList mais = FPlano.mid(FBuscados, falta);
    AHttp.Acrescenta(FGrupo, mais);
    FEmCurso += mais;
    FBuscados += falta;
}

void TBuscaAntecipada::RecolheLote(THttpClient& AHttp)
{
    if (FEmCurso.isEmpty())
        return;
    std::vector<std::optional<THttpResposta>> respostas = AHttp.Termina(FGrupo);
    // A group abandoned by another request gives nothing: its addresses are asked in their turn.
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
    if (const auto it = FRespostas.find(AUrl); it != FRespostas.end()) {
        THttpResposta resposta = std::move(it.value());
        FRespostas.erase(it);
        FGuardados -= resposta.Body.size();
        return resposta;
    }
    // The addresses come in the plan's order: the search starts after the last one taken.
    qsizetype indice = FEmCurso.indexOf(AUrl, FCursor);
    if (indice < 0) {
        const qsizetype at = FPlano.indexOf(AUrl, FBuscados);
        if (at >= 0) {
            RecolheLote(AHttp);
            IniciaLote(AHttp, at);
            indice = 0;
        } else {
            indice = FEmCurso.indexOf(AUrl);
        }
    }
    if (indice < 0)
        return std::nullopt;
    FCursor = std::max(FCursor, indice + 1);
    // A batch stays asked beyond the address taken, so that the server works while the caller
    // writes.
    Acrescenta(AHttp);
    return AHttp.Toma(FGrupo, indice);
}
