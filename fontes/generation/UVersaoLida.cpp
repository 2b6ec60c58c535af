#include "generation/UVersaoLida.h"

#include "catalogue/UColunas.h"
#include "frame/UData.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The script macros of a version, their values read from the given strings (which outlive
// the result) when a text needs them; without AComReq "%_VERSAO_REQ_%" stays as it stands.
TMacros MacrosDaVersao(const QString& AProjeto, const QString& AVersao, const QString& AVersaoReq, bool AComReq)
{
    TMacros macros;
    macros.Define(u"%_VERSAO_%"_s, [&AVersao] { return AVersao; });
    macros.Define(u"%_VERSAO_UNDER_%"_s, [&AVersao] { return QString(AVersao).replace(u'.', u'_'); });
    if (AComReq)
        macros.Define(u"%_VERSAO_REQ_%"_s, [&AVersaoReq] { return AVersaoReq; });
    macros.Define(u"%_PROJETO_%"_s, [&AProjeto] { return AProjeto; });
    macros.Define(u"%_DATA_%"_s, [] { return FormataDataHora(Agora()); });
    return macros;
}

} // namespace

TVersaoLida::TVersaoLida(TCatalogueSession& ASession, const QString& AProjeto, const QString& AVersao)
    : FProjeto(AProjeto)
    , FVersao(AVersao)
    , FMacrosScript(MacrosDaVersao(FProjeto, FVersao, FVersaoReq, true))
    , FMacrosChangeLog(MacrosDaVersao(FProjeto, FVersao, FVersaoReq, false))
{
    TCatalogueQuery versao(ASession, u"ODSVersoes"_s, ASession.Dialect().ODSVersaoGerador);
    versao.SetVariable(Coluna::CIDPROJ, AProjeto);
    versao.SetVariable(Coluna::CIDVERS, AVersao);
    versao.Open();
    FNoCatalogo = !versao.Eof();
    FVersaoReq = versao.FieldAsString(Coluna::CIDDPVERS);
    FLocal = TArtefatosRepositoryFactory::BuscaConfig(ASession, AProjeto, AVersao);
}
