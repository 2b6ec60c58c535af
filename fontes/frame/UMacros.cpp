#include "frame/UMacros.h"

#include "frame/UTexto.h"

#include <algorithm>
#include <cstring>

// The values of the macros for one text, each asked for when first needed; what is derived
// from a value (whether it stands alone, its bytes in a code page) is worked out once too,
// however often its macro stands in the text.
class TMacros::TValores {
public:
    explicit TValores(const std::vector<TMacro>& AMacros)
        : FMacros(AMacros)
        , FValores(AMacros.size())
    {
    }
    const QString& Valor(size_t AMacro)
    {
        TValor& valor = FValores[AMacro];
        if (!valor.Texto)
            valor.Texto = FMacros[AMacro].Valor();
        return *valor.Texto;
    }
    // Whether the value, put where its macro stands, can form neither a macro nor a line break
    // with what surrounds it.
    bool Isolado(size_t AMacro)
    {
        TValor& valor = FValores[AMacro];
        if (!valor.Isolado) {
            const QString& v = Valor(AMacro);
            valor.Isolado = !v.isEmpty() && !v.contains(u'%') && !v.contains(u'\r') && !v.contains(u'\n')
                && std::none_of(FMacros.cbegin(), FMacros.cend(), [&](const TMacro& m) { return m.Nome.contains(v); });
        }
        return *valor.Isolado;
    }
    const QByteArray& Codificado(size_t AMacro, TCodePage& ACodePage)
    {
        TValor& valor = FValores[AMacro];
        if (!valor.Codificado)
            valor.Codificado = EncodeText(ACodePage, Valor(AMacro));
        return *valor.Codificado;
    }

private:
    struct TValor {
        std::optional<QString> Texto;
        std::optional<bool> Isolado;
        std::optional<QByteArray> Codificado;
    };
    const std::vector<TMacro>& FMacros;
    std::vector<TValor> FValores;
};

namespace {

// A character of a text as a number: a UTF-16 unit, or a byte.
char16_t Unidade(QChar AChar)
{
    return AChar.unicode();
}
char16_t Unidade(char AByte)
{
    return static_cast<uchar>(AByte);
}

} // namespace

void TMacros::Define(const QString& ANome, std::function<QString()> AValor)
{
    FMacros.push_back({ANome, ANome.toLatin1(), std::move(AValor)});
    QStringList nomes;
    for (const QString& nome : Nomes())
        nomes << QRegularExpression::escape(nome);
    FNomes.setPattern(nomes.join(u'|'));
}

QStringList TMacros::Nomes() const
{
    QStringList nomes;
    for (const TMacro& macro : FMacros)
        nomes << macro.Nome;
    return nomes;
}

template <class TTexto>
std::optional<std::vector<TMacros::TTroca>> TMacros::Onde(TTexto ATexto, TValores& AValores) const
{
    std::vector<TTroca> trocas;
    // The first letter of the name ("%_X") rules out most names before any is compared whole:
    // object files hold dozens of macros, and a closing "%" is followed by text.
    const auto macroEm = [&](qsizetype APos) {
        const TTexto resto = ATexto.sliced(APos);
        for (size_t i = 0; i < FMacros.size(); ++i) {
            const QByteArray& nome = FMacros[i].Latin1;
            if (resto.size() >= nome.size() && (nome.size() < 3 || Unidade(resto[2]) == static_cast<uchar>(nome[2]))
                && resto.startsWith(QLatin1StringView(nome)))
                return int(i);
        }
        return -1;
    };
    for (qsizetype p = ATexto.indexOf('%'); p >= 0; p = ATexto.indexOf('%', p + 1)) {
        const int i = macroEm(p);
        if (i < 0)
            continue;
        // Two macros sharing a "%", or a value that could form a macro or a line break with
        // its surroundings: only replacing macro after macro over the whole text is exact.
        const qsizetype tamanho = FMacros[i].Nome.size();
        if (!AValores.Isolado(i) || macroEm(p + tamanho - 1) >= 0)
            return std::nullopt;
        trocas.push_back({p, tamanho, size_t(i)});
        p += tamanho - 1;
    }
    return trocas;
}

QString TMacros::Expande(const QString& ATexto) const
{
    if (!ATexto.contains(u"%_"))
        return ATexto;
    TValores valores(FMacros);
    if (const auto trocas = Onde(QStringView(ATexto), valores)) {
        qsizetype tamanho = ATexto.size();
        for (const TTroca& troca : *trocas)
            tamanho += valores.Valor(troca.Macro).size() - troca.Tamanho;
        QString result;
        result.reserve(tamanho);
        qsizetype de = 0;
        for (const TTroca& troca : *trocas) {
            result += QStringView(ATexto).sliced(de, troca.Posicao - de);
            result += valores.Valor(troca.Macro);
            de = troca.Posicao + troca.Tamanho;
        }
        result += QStringView(ATexto).sliced(de);
        return result;
    }
    return UmAposOutro(ATexto, valores);
}

QString TMacros::UmAposOutro(QString ATexto, TValores& AValores) const
{
    for (size_t i = 0; i < FMacros.size(); ++i)
        if (ATexto.contains(FMacros[i].Nome))
            ATexto.replace(FMacros[i].Nome, AValores.Valor(i));
    return ATexto;
}

QString TMacros::ExpandeSql(const QString& ASql) const
{
    static const QRegularExpression literais(QStringLiteral("'(?:[^']|'')*'"));
    QString result;
    qsizetype fim = 0;
    for (QRegularExpressionMatchIterator it = literais.globalMatch(ASql); it.hasNext();) {
        const QRegularExpressionMatch literal = it.next();
        result += Expande(ASql.mid(fim, literal.capturedStart() - fim));
        const QString texto = literal.captured();
        qsizetype de = 0;
        for (QRegularExpressionMatchIterator m = FNomes.globalMatch(texto); m.hasNext();) {
            const QRegularExpressionMatch macro = m.next();
            result += texto.mid(de, macro.capturedStart() - de);
            result += DobraAspas(Expande(macro.captured()));
            de = macro.capturedEnd();
        }
        result += texto.mid(de);
        fim = literal.capturedEnd();
    }
    return result + Expande(ASql.mid(fim));
}

QByteArray TMacros::ExpandeBytes(const QByteArray& ABytes, TCodePage& ACodePage) const
{
    // Most files hold no macro at all.
    if (!ABytes.contains("%_"))
        return ABytes;
    TValores valores(FMacros);
    if (const auto trocas = Onde(QByteArrayView(ABytes), valores)) {
        // Sized once and copied into: a file holds dozens of macros.
        qsizetype tamanho = ABytes.size();
        for (const TTroca& troca : *trocas)
            tamanho += valores.Codificado(troca.Macro, ACodePage).size() - troca.Tamanho;
        QByteArray result(tamanho, Qt::Uninitialized);
        char* destino = result.data();
        const auto copia = [&destino](QByteArrayView APedaco) {
            std::memcpy(destino, APedaco.data(), static_cast<size_t>(APedaco.size()));
            destino += APedaco.size();
        };
        qsizetype de = 0;
        for (const TTroca& troca : *trocas) {
            copia(QByteArrayView(ABytes).sliced(de, troca.Posicao - de));
            copia(valores.Codificado(troca.Macro, ACodePage));
            de = troca.Posicao + troca.Tamanho;
        }
        copia(QByteArrayView(ABytes).sliced(de));
        return result;
    }
    QByteArray result = ABytes;
    for (size_t i = 0; i < FMacros.size(); ++i)
        if (result.contains(FMacros[i].Latin1))
            result.replace(FMacros[i].Latin1, valores.Codificado(i, ACodePage));
    return result;
}

bool TMacros::Escreve(TArquivoTexto& AOutput, QByteArrayView AUtf8) const
{
    TValores valores(FMacros);
    const auto trocas = Onde(AUtf8, valores);
    if (!trocas) {
        const QString texto = UmAposOutro(QString::fromUtf8(AUtf8), valores);
        AOutput.Write(QStringView(texto));
        return !texto.isEmpty();
    }
    qsizetype de = 0;
    for (const TTroca& troca : *trocas) {
        AOutput.Write(AUtf8.sliced(de, troca.Posicao - de));
        AOutput.Write(QStringView(valores.Valor(troca.Macro)));
        de = troca.Posicao + troca.Tamanho;
    }
    AOutput.Write(AUtf8.sliced(de));
    return !AUtf8.isEmpty();
}
