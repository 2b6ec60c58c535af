#include "frame/UData.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
std::function<QDateTime()> LRelogio;

// Qt's long time formats end with a zone token ("HH:mm:ss t", "H:mm:ss (t)"); the target
// database converts the text with TO_DATE rules, which know no zone names.
QString TimeFormatWithoutZone(const QLocale& ALocale)
{
    QString format = ALocale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?\\bt+\\b\\)?"));
    format.remove(zone);
    return format.trimmed();
}
} // namespace

QDateTime Agora()
{
    return LRelogio ? LRelogio() : QDateTime::currentDateTime();
}

void SetRelogio(std::function<QDateTime()> ARelogio)
{
    LRelogio = std::move(ARelogio);
}

QString FormataDataHora(const QDateTime& AData)
{
    const QLocale locale;
    return locale.toString(AData.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(AData.time(), TimeFormatWithoutZone(locale));
}

QString DateSeparator()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : format) {
        if (c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-'))
            return QString(c);
        if (!c.isLetter())
            break;
    }
    return QStringLiteral("/");
}

QString FormataDDMMYYYY(const QDate& AData, const QString& ASeparador)
{
    if (!AData.isValid())
        return ASeparador + ASeparador;
    // Digit by digit for the years of four digits: a line of every script carries a day.
    if (const int ano = AData.year(); ano >= 1000 && ano <= 9999) {
        QString result;
        result.reserve(8 + 2 * ASeparador.size());
        const auto dois = [&result](int AValor) {
            result += QChar(u'0' + AValor / 10);
            result += QChar(u'0' + AValor % 10);
        };
        dois(AData.day());
        result += ASeparador;
        dois(AData.month());
        result += ASeparador;
        dois(ano / 100);
        dois(ano % 100);
        return result;
    }
    const auto digitos
        = [](int AValor, int ALargura) { return QString::number(AValor).rightJustified(ALargura, u'0'); };
    return digitos(AData.day(), 2) + ASeparador + digitos(AData.month(), 2) + ASeparador + digitos(AData.year(), 4);
}
