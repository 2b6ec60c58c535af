#include "frame/UTexto.h"

#include "frame/UErros.h"
#include "frame/UMainIni.h"

#include <QSaveFile>

namespace {

QStringEncoder MakeEncoder(const QString& ACodePage)
{
    const QString name = ACodePage.isEmpty() ? OutputCodePage() : ACodePage;
    CheckCodePage(name);
    return QStringEncoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
}

} // namespace

void CheckCodePage(const QString& ACodePage)
{
    if (!QStringEncoder(ACodePage.toLatin1().constData()).isValid())
        throw EFileError(QStringLiteral("Codificação de saída desconhecida: %1").arg(ACodePage));
}

QByteArray EncodeText(QStringEncoder& AEncoder, QStringView AText)
{
    QByteArray bytes = AEncoder.encode(AText);
    // The ICU converters substitute SUB (0x1A) for what the code page cannot hold.
    if (bytes.contains('\x1a') && !AText.contains(QChar(0x1a)))
        bytes.replace('\x1a', '?');
    else if (bytes.contains('\x1a')) {
        bytes.clear();
        for (qsizetype i = 0; i < AText.size(); ++i) {
            const qsizetype width = AText[i].isHighSurrogate() && i + 1 < AText.size() ? 2 : 1;
            const QStringView unit = AText.mid(i, width);
            QByteArray encoded = AEncoder.encode(unit);
            if (encoded == "\x1a" && unit != QStringView(u"\x1a"))
                encoded = "?";
            bytes += encoded;
            i += width - 1;
        }
    }
    return bytes;
}

QStringList SplitLines(const QString& AText)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = AText.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = AText[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << AText.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < size && AText[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines << AText.mid(start);
    return lines;
}

void WriteFileBytes(const QString& AFileName, const QByteArray& ABytes)
{
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size() || !file.commit())
        throw EFileError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(AFileName, file.errorString()));
}

TArquivoTexto::TArquivoTexto(const QString& ACodePage)
    : FEncoder(MakeEncoder(ACodePage))
{
}

void TArquivoTexto::Add(const QString& AEntry)
{
    qsizetype start = 0;
    const qsizetype size = AEntry.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = AEntry[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        AddLine(QStringView(AEntry).mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < size && AEntry[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // What follows the last break is a line too, empty or not, as when the entry itself is
    // written followed by a line end.
    AddLine(QStringView(AEntry).mid(start));
}

void TArquivoTexto::AddLine(QStringView ALine)
{
    FBytes += EncodeText(FEncoder, ALine);
    FBytes += "\r\n";
}

void TArquivoTexto::SaveToFile(const QString& AFileName) const
{
    WriteFileBytes(AFileName, FBytes);
}
