#include "repositories/UEnderecoRepositorio.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

// The scheme of an address as RFC 3986 spells one (a letter, then letters, digits, "+", "-"
// and "."), in lower case; empty when the text does not begin with one and a ":".
QString EsquemaDe(const QString& ATexto)
{
    const auto letra = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (ATexto.isEmpty() || !letra(ATexto[0]))
        return {};
    for (qsizetype i = 1; i < ATexto.size(); ++i) {
        const QChar c = ATexto[i];
        if (c == u':')
            return ATexto.left(i).toLower();
        if (!letra(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return {};
    }
    return {};
}

// The folder a "file:" address names: its path, also when the host is this machine by name.
QString PastaDe(const QString& ATexto)
{
    const QUrl url(ATexto);
    if (url.host().compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return url.path();
    return url.toLocalFile();
}

} // namespace

bool TEnderecoRepositorio::Http() const
{
    return Esquema == u"http"_s || Esquema == u"https"_s;
}

TEnderecoRepositorio LeEnderecoRepositorio(const QString& AEndereco)
{
    TEnderecoRepositorio endereco;
    if (AEndereco.startsWith(u'{')) {
        endereco.Tipo = TTipoEndereco::Git;
        endereco.Texto = AEndereco;
        return endereco;
    }
    endereco.Texto = AEndereco.trimmed();
    if (endereco.Texto.isEmpty())
        return endereco;
    endereco.Esquema = EsquemaDe(endereco.Texto);
    if (endereco.Esquema == u"file"_s) {
        endereco.Tipo = TTipoEndereco::Local;
        endereco.Pasta = PastaDe(endereco.Texto);
        return endereco;
    }
    endereco.Tipo = TTipoEndereco::Rede;
    return endereco;
}

bool IsLoopback(const QString& AHost)
{
    static const QRegularExpression ipv4Loopback(u"^127(\\.\\d{1,3}){3}$"_s);
    return AHost.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || AHost == u"::1"_s
        || ipv4Loopback.match(AHost).hasMatch();
}

QString IncludeURLDelimiter(const QString& AUrl)
{
    return AUrl.endsWith(QLatin1Char('/')) ? AUrl : AUrl + QLatin1Char('/');
}
