/*
 * Splits the typed text into words and runs one catalogue query whose condition is an OR of one
 * dialect condition per word. Each word is bound as the pattern PadraoBusca builds for it, and
 * every row read is passed to the callback as a TOcorrencia, in the order the query returns them.
 */
#include "catalogue/UOcorrencias.h"

#include "catalogue/UCatalogo.h"
#include "catalogue/UDialetoVersoes.h"

using namespace Qt::Literals::StringLiterals;

QStringList SeparaPalavras(const QString& ATexto)
{
    QStringList palavras;
    QString palavra;
    // A quote toggles the quoted state and is itself dropped, so "a b" c gives the words a b and
    // c. An unclosed quote keeps the rest of the text as one word.
    bool entreAspas = false;
    const auto fecha = [&] {
        if (!palavra.isEmpty())
            palavras << palavra;
        palavra.clear();
    };
    for (const QChar c : ATexto) {
        if (c == u'"')
            entreAspas = !entreAspas;
        else if (c.isSpace() && !entreAspas)
            fecha();
        else
            palavra += c;
    }
    fecha();
    return palavras;
}

QString PadraoBusca(const QString& APalavra, int ATipo)
{
    switch (ATipo) {
    case C_CONTEM: return u'%' + APalavra + u'%';
    case C_COMECA: return APalavra + u'%';
    // Any option other than 1 and 2 ends here, so an unknown value searches like "Termina".
    default: return u'%' + APalavra;
    }
}

bool SearchSQL(TCatalogueSession& ASession, const QString& ASQL, int ATipo,
    const std::function<void(const TOcorrencia&)>& AOcorrencia)
{
    if (ASQL.trimmed().isEmpty())
        return false;
    const QStringList palavras = SeparaPalavras(ASQL);
    // Text made only of quotes, such as "", gives no words and also returns false.
    if (palavras.isEmpty())
        return false;
    const TVersionsDialect& dialeto = ASession.VersionsDialect();
    // The statement holds one condition per word, each naming its own bind variable; the
    // words themselves reach the catalogue only as values.
    QStringList condicoes;
    for (qsizetype i = 0; i < palavras.size(); ++i)
        condicoes << dialeto.OcorrenciaPalavra.arg(u"PALAVRA%1"_s.arg(i));
    TCatalogueQuery ODSScripts(ASession, u"ODSScripts"_s, dialeto.ODSOcorrencias.arg(condicoes.join(u" OR "_s)));
    for (qsizetype i = 0; i < palavras.size(); ++i)
        ODSScripts.SetVariable(u"PALAVRA%1"_s.arg(i), PadraoBusca(palavras[i], ATipo));
    for (ODSScripts.Open(); !ODSScripts.Eof(); ODSScripts.Next())
        AOcorrencia({ODSScripts.FieldAsString(u"VERSAO"_s), ODSScripts.FieldAsString(u"PROJETO"_s),
            ODSScripts.FieldAsString(u"BLOCO"_s), ODSScripts.FieldAsString(u"TIPO"_s),
            ODSScripts.FieldAsString(u"USUARIO"_s), ODSScripts.Field(u"CHAMADO"_s), ODSScripts.Field(u"DEMANDA"_s),
            ODSScripts.FieldAsString(u"CSCRISCRI"_s)});
    return true;
}
