/*
 * Turns a date format in Oracle's notation into a list of parts (literal text or a date element),
 * then reads texts by walking that list in order. The constructor builds FPartes once and rejects
 * a format without a day, a month and a year; Le reads them without changing them. FAnoAtual is
 * taken from Agora() when the format is built, so two-digit years fall into the century current at
 * that moment, not at the moment of reading. The month-name table is shared by every format.
 */
#include "frame/UFormatoData.h"

#include "frame/UData.h"
#include "frame/UErros.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace {

// The month names a date text may carry, upper case: English and Portuguese, short and long
// (Qt's short Portuguese names end with a dot that Oracle's do not).
const QHash<QString, int>& NomesDosMeses()
{
    // Built on the first call only. insert replaces, so a name that comes up twice keeps a single
    // entry.
    static const QHash<QString, int> nomes = [] {
        QHash<QString, int> result;
        for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::Portuguese, QLocale::Brazil)})
            for (int mes = 1; mes <= 12; ++mes)
                for (const QLocale::FormatType tipo : {QLocale::ShortFormat, QLocale::LongFormat})
                    result.insert(locale.monthName(mes, tipo).remove(u'.').toUpper(), mes);
        return result;
    }();
    return nomes;
}

bool EhDigito(QChar AChar)
{
    return AChar >= u'0' && AChar <= u'9';
}

// Reads up to AMaximo digits (at least one) at APos; -1 when there is none.
int LeDigitos(QStringView AText, qsizetype& APos, int AMaximo, int* ALidos = nullptr)
{
    int valor = 0;
    int lidos = 0;
    // Stops at AMaximo digits even if more follow: "2024" read with a maximum of 2 gives 20 and
    // leaves APos on the "2" that follows. With no digit APos stays put.
    while (APos < AText.size() && lidos < AMaximo && EhDigito(AText[APos])) {
        valor = valor * 10 + (AText[APos].unicode() - u'0');
        ++APos;
        ++lidos;
    }
    if (ALidos)
        *ALidos = lidos;
    return lidos > 0 ? valor : -1;
}

} // namespace

TFormatoData::TFormatoData(const QString& AFormato)
    : FTexto(AFormato)
    , FAnoAtual(Agora().date().year())
{
    // Longest first, so that HH24 is not read as HH.
    static const std::pair<QStringView, TElemento> elementos[] = {
        {u"HH24", TElemento::Hora24},
        {u"HH12", TElemento::Hora12},
        {u"HH", TElemento::Hora12},
        {u"MONTH", TElemento::NomeMes},
        {u"MON", TElemento::NomeMes},
        {u"MM", TElemento::Mes},
        {u"MI", TElemento::Minuto},
        {u"DD", TElemento::Dia},
        {u"YYYY", TElemento::Ano},
        {u"RRRR", TElemento::AnoRR},
        {u"YY", TElemento::AnoYY},
        {u"RR", TElemento::AnoRR},
        {u"SS", TElemento::Segundo},
        {u"FF", TElemento::Fracao},
        {u"A.M.", TElemento::AmPm},
        {u"P.M.", TElemento::AmPm},
        {u"AM", TElemento::AmPm},
        {u"PM", TElemento::AmPm},
    };
    // Elements are matched in upper case, while literals are copied from AFormato at the same
    // index, so quoted text keeps its case.
    const QString formato = AFormato.toUpper();
    // Runs of literal pieces merge into one part: "DD/ MM" becomes Dia, Literal "/ ", Mes.
    const auto literal = [this](QStringView ATexto) {
        if (FPartes.isEmpty() || FPartes.last().Elemento != TElemento::Literal)
            FPartes.append({TElemento::Literal, {}});
        FPartes.last().Literal += ATexto;
    };
    for (qsizetype i = 0; i < formato.size();) {
        const QStringView resto = QStringView(formato).mid(i);
        if (resto.front() == u'"') {
            const qsizetype fecha = formato.indexOf(u'"', i + 1);
            if (fecha < 0)
                throw EBrimlowError(QStringLiteral("Formato de data %1: aspas sem fim.").arg(AFormato));
            literal(QStringView(AFormato).mid(i + 1, fecha - i - 1));
            i = fecha + 1;
            continue;
        }
        if (resto.front().isPunct() || resto.front().isSpace()) {
            literal(QStringView(AFormato).mid(i, 1));
            ++i;
            continue;
        }
        // The first entry that matches wins, so the table's order matters: "HH24" must come before
        // "HH", "MONTH" before "MON" and "RRRR" before "RR".
        const auto* achado = std::find_if(std::begin(elementos), std::end(elementos),
            [&](const auto& AElemento) { return resto.startsWith(AElemento.first); });
        if (achado == std::end(elementos))
            throw EBrimlowError(
                QStringLiteral("Formato de data %1: elemento não reconhecido em \"%2\".").arg(AFormato, resto));
        i += achado->first.size();
        // FF1 to FF9 name the digits shown; any number of them is read.
        if (achado->second == TElemento::Fracao && i < formato.size() && formato[i] >= u'1' && formato[i] <= u'9')
            ++i;
        FPartes.append({achado->second, {}});
    }
    const auto tem = [this](std::initializer_list<TElemento> AElementos) {
        return std::any_of(FPartes.cbegin(), FPartes.cend(), [&](const TParte& AParte) {
            return std::find(AElementos.begin(), AElementos.end(), AParte.Elemento) != AElementos.end();
        });
    };
    if (!tem({TElemento::Dia}) || !tem({TElemento::Mes, TElemento::NomeMes})
        || !tem({TElemento::Ano, TElemento::AnoRR, TElemento::AnoYY}))
        throw EBrimlowError(QStringLiteral("Formato de data %1: faltam o dia, o mês ou o ano.").arg(AFormato));
}

TFormatoData TFormatoData::Iso()
{
    return TFormatoData(QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF"));
}

TDataHora TFormatoData::Le(QStringView AText) const
{
    const QStringView texto = AText.trimmed();
    int dia = -1;
    int mes = -1;
    int ano = -1;
    int hora = 0;
    int minuto = 0;
    int segundo = 0;
    int milissegundo = 0;
    bool doze = false;
    bool tarde = false;
    qsizetype pos = 0;
    for (const TParte& parte : FPartes) {
        // Once the text runs out the remaining parts are skipped and keep their defaults; the
        // check after the loop still demands a day, a month and a year.
        if (pos == texto.size())
            break;
        // The element's value; -1 when the text does not hold one.
        int lido = 0;
        int digitos = 0;
        switch (parte.Elemento) {
        case TElemento::Literal:
            for (const QChar c : parte.Literal) {
                // A blank in the format matches any run of blanks, including none. Any other
                // character must match regardless of case. A text that ends partway through a
                // literal is not a mismatch.
                if (c.isSpace()) {
                    while (pos < texto.size() && texto[pos].isSpace())
                        ++pos;
                } else if (pos < texto.size() && texto[pos].toUpper() == c.toUpper())
                    ++pos;
                else if (pos < texto.size())
                    lido = -1;
            }
            break;
        case TElemento::Dia: lido = dia = LeDigitos(texto, pos, 2); break;
        case TElemento::Mes: lido = mes = LeDigitos(texto, pos, 2); break;
        case TElemento::NomeMes: {
            const qsizetype inicio = pos;
            while (pos < texto.size() && texto[pos].isLetter())
                ++pos;
            lido = mes = NomesDosMeses().value(texto.mid(inicio, pos - inicio).toString().toUpper(), -1);
            break;
        }
        case TElemento::Ano: lido = ano = LeDigitos(texto, pos, 4); break;
        case TElemento::AnoYY:
            lido = LeDigitos(texto, pos, 2, &digitos);
            // The year is placed in the current century: in 2024, "99" gives 2099. A single digit
            // is rejected, although ano has already been set.
            ano = lido + FAnoAtual - FAnoAtual % 100;
            lido = digitos == 2 ? lido : -1;
            break;
        case TElemento::AnoRR: {
            lido = ano = LeDigitos(texto, pos, 4, &digitos);
            const int seculo = FAnoAtual - FAnoAtual % 100;
            // In 2024 the current year ends below 50, so "98" gives 1998 and "30" gives 2030. In
            // 2075, "30" gives 2130 and "98" gives 2098. Four digits are kept as they are; one or
            // three digits fail.
            if (digitos == 2)
                ano += FAnoAtual % 100 < 50 ? (ano < 50 ? seculo : seculo - 100) : (ano < 50 ? seculo + 100 : seculo);
            else if (digitos != 4)
                lido = -1;
            break;
        }
        case TElemento::Hora24: lido = hora = LeDigitos(texto, pos, 2); break;
        case TElemento::Hora12:
            lido = hora = LeDigitos(texto, pos, 2);
            doze = true;
            // Only 1 to 12 is accepted. The hour is converted after the loop, once AM or PM may
            // have been read.
            lido = hora >= 1 && hora <= 12 ? hora : -1;
            break;
        case TElemento::Minuto: lido = minuto = LeDigitos(texto, pos, 2); break;
        case TElemento::Segundo: lido = segundo = LeDigitos(texto, pos, 2); break;
        case TElemento::Fracao:
            // Milliseconds: the first three digits; up to nine are read.
            for (; pos < texto.size() && EhDigito(texto[pos]) && digitos < 9; ++pos, ++digitos)
                if (digitos < 3)
                    milissegundo = milissegundo * 10 + texto[pos].digitValue();
            for (int i = digitos; i < 3; ++i)
                milissegundo *= 10;
            lido = digitos > 0 ? milissegundo : -1;
            break;
        case TElemento::AmPm: {
            lido = -1;
            // "A.M." is tried before "AM" so that the dotted mark is read whole.
            for (const QStringView marca : {u"A.M.", u"P.M.", u"AM", u"PM"})
                if (texto.mid(pos).startsWith(marca, Qt::CaseInsensitive)) {
                    tarde = marca.front() == u'P';
                    pos += marca.size();
                    lido = 0;
                    break;
                }
            break;
        }
        }
        if (lido < 0)
            return {};
    }
    // Text left over after the last part makes the result invalid.
    if (pos != texto.size() || dia < 0 || mes < 0 || ano < 0)
        return {};
    if (doze)
        hora = hora % 12 + (tarde ? 12 : 0);
    // QDate and QTime come out invalid for an impossible day such as 31/02 or an hour such as 25;
    // the caller sees that through IsValid.
    return {QDate(ano, mes, dia), QTime(hora, minuto, segundo, milissegundo)};
}
