#include "frame/UTexto.h"

#include "frame/UErros.h"
#include "frame/UMainIni.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include <cstring>
#include <map>

namespace {

// Encodes through ICU, "?" standing for what the code page cannot hold: the ICU converters
// substitute SUB (0x1A) for it.
void AppendThroughConverter(QStringEncoder& AEncoder, QStringView AText, QByteArray& AOut)
{
    QByteArray bytes = AEncoder.encode(AText);
    if (!bytes.contains('\x1a')) {
        AOut += bytes;
        return;
    }
    if (!AText.contains(QChar(0x1a))) {
        AOut += bytes.replace('\x1a', '?');
        return;
    }
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const qsizetype width = AText[i].isHighSurrogate() && i + 1 < AText.size() ? 2 : 1;
        const QStringView unit = AText.mid(i, width);
        const QByteArray encoded = AEncoder.encode(unit);
        AOut += encoded == "\x1a" && unit != QStringView(u"\x1a") ? QByteArray("?") : encoded;
        i += width - 1;
    }
}

bool IsAsciiCompatible(QStringEncoder& AEncoder)
{
    QString ascii;
    for (char16_t c = 1; c < 0x80; ++c)
        ascii += QChar(c);
    return AEncoder.encode(ascii) == ascii.toLatin1();
}

} // namespace

TCodePage& CodePageFor(const QString& ACodePage)
{
    // Opening an ICU converter searches its data files: each thread keeps one per code page.
    thread_local std::map<QString, TCodePage> codePages;
    const QString name = ACodePage.isEmpty() ? OutputCodePage() : ACodePage;
    auto it = codePages.find(name);
    if (it == codePages.end()) {
        QStringEncoder encoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
        if (!encoder.isValid())
            throw EFileError(QStringLiteral("Codificação de saída desconhecida: %1").arg(name));
        const bool ascii = IsAsciiCompatible(encoder);
        it = codePages.emplace(name, TCodePage {std::move(encoder), ascii}).first;
    }
    return it->second;
}

void AppendEncoded(TCodePage& ACodePage, QStringView AText, QByteArray& AOut)
{
    if (!ACodePage.AsciiCompatible) {
        AppendThroughConverter(ACodePage.Encoder, AText, AOut);
        return;
    }
    // Most script text is ASCII: copy it byte by byte and hand only the rest to ICU.
    const qsizetype size = AText.size();
    const auto plain = [](QChar c) { return c.unicode() < 0x80 && c.unicode() != 0x1a; };
    qsizetype i = 0;
    while (i < size) {
        const qsizetype start = AOut.size();
        qsizetype j = i;
        while (j < size && plain(AText[j]))
            ++j;
        AOut.resize(start + (j - i));
        char* out = AOut.data() + start;
        for (qsizetype k = i; k < j; ++k)
            *out++ = static_cast<char>(AText[k].unicode());
        if (j == size)
            break;
        qsizetype k = j;
        while (k < size && !plain(AText[k]))
            ++k;
        AppendThroughConverter(ACodePage.Encoder, AText.mid(j, k - j), AOut);
        i = k;
    }
}

QByteArray EncodeText(TCodePage& ACodePage, QStringView AText)
{
    QByteArray bytes;
    AppendEncoded(ACodePage, AText, bytes);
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
    TArquivoNovo file(AFileName);
    file.Write(ABytes);
    file.Commit();
}

QString DobraAspas(QString AText)
{
    return AText.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString SqlLiteral(const QString& AText)
{
    return QLatin1Char('\'') + DobraAspas(AText) + QLatin1Char('\'');
}

namespace {

QString SystemReason(int AErrno)
{
    return QString::fromLocal8Bit(std::strerror(AErrno));
}

} // namespace

TArquivoNovo::TArquivoNovo(const QString& AFileName)
    : FFileName(AFileName)
{
    // A name of its own beside the final one, created exclusively: an existing file or link
    // under it is never opened.
    static std::atomic<unsigned> counter;
    const QString prefix = AFileName + QStringLiteral(".tmp%1-").arg(QCoreApplication::applicationPid());
    for (int attempt = 0;; ++attempt) {
        FFile.setFileName(prefix + QString::number(counter++));
        errno = 0;
        if (FFile.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        if (errno != EEXIST || attempt > 100)
            throw EFileError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                 .arg(AFileName, errno ? SystemReason(errno) : FFile.errorString()));
    }
}

TArquivoNovo::~TArquivoNovo()
{
    if (!FCommitted) {
        FFile.close();
        FFile.remove();
    }
}

QString TArquivoNovo::TempName() const
{
    return FFile.fileName();
}

bool TArquivoNovo::Write(const char* AData, qint64 ASize)
{
    if (!FErro.isEmpty())
        return false;
    while (ASize > 0) {
        errno = 0;
        const qint64 written = FFile.write(AData, ASize);
        if (written <= 0) {
            FErro = errno ? SystemReason(errno) : FFile.errorString();
            return false;
        }
        AData += written;
        ASize -= written;
    }
    return true;
}

void TArquivoNovo::Falha(const QString& AReason)
{
    FFile.close();
    FFile.remove();
    FCommitted = true;
    throw EFileError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(FFileName, AReason));
}

void TArquivoNovo::Commit()
{
    if (!FErro.isEmpty())
        Falha(FErro);
    errno = 0;
    FFile.close();
    if (FFile.error() != QFileDevice::NoError)
        Falha(errno ? SystemReason(errno) : FFile.errorString());
    // rename replaces a file or a link standing under the name, never what the link points to.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(FFile.fileName().toStdU16String()),
        std::filesystem::path(FFileName.toStdU16String()), error);
    if (error)
        Falha(QString::fromStdString(error.message()));
    FCommitted = true;
}

TArquivoTexto::TArquivoTexto(const QString& ACodePage)
    : FCodePage(CodePageFor(ACodePage))
{
}

void TArquivoTexto::Add(const QString& AEntry)
{
    if (!FCodePage.AsciiCompatible) {
        AddThroughLines(AEntry);
        return;
    }
    if (QtPrivate::isAscii(QStringView(AEntry))) {
        AddAscii(AEntry);
        return;
    }
    // One pass over the entry: ASCII is copied as it stands, line breaks become CR LF, and
    // only runs of other characters go through the converter.
    const auto plain = [](char16_t c) { return c < 0x80 && c != 0x1a; };
    const char16_t* text = reinterpret_cast<const char16_t*>(AEntry.constData());
    const qsizetype size = AEntry.size();
    qsizetype out = FBytes.size();
    Reserve(out + 2 * size + 2);
    FBytes.resize(out + 2 * size + 2);
    char* data = FBytes.data();
    qsizetype i = 0;
    while (i < size) {
        qsizetype j = i;
        while (j < size && text[j] < 0x80 && text[j] != 0x1a && text[j] != u'\r' && text[j] != u'\n')
            ++j;
        for (qsizetype k = i; k < j; ++k)
            data[out + (k - i)] = static_cast<char>(text[k]);
        out += j - i;
        i = j;
        if (i == size)
            break;
        if (text[i] == u'\r' || text[i] == u'\n') {
            if (text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            data[out++] = '\r';
            data[out++] = '\n';
            ++i;
            continue;
        }
        qsizetype k = i;
        while (k < size && !plain(text[k]))
            ++k;
        QByteArray encoded;
        AppendThroughConverter(FCodePage.Encoder, QStringView(text + i, k - i), encoded);
        const qsizetype needed = out + encoded.size() + 2 * (size - k) + 2;
        if (needed > FBytes.size()) {
            Reserve(needed);
            FBytes.resize(needed);
            data = FBytes.data();
        }
        std::memcpy(data + out, encoded.constData(), static_cast<size_t>(encoded.size()));
        out += encoded.size();
        i = k;
    }
    data[out++] = '\r';
    data[out++] = '\n';
    FBytes.resize(out);
}

void TArquivoTexto::AddLines(const QString& AText)
{
    // The same bytes as adding every line of SplitLines(AText): only a final break goes.
    qsizetype size = AText.size();
    if (size == 0)
        return;
    if (AText.endsWith(QLatin1Char('\n')))
        size -= AText.endsWith(QLatin1String("\r\n")) ? 2 : 1;
    else if (AText.endsWith(QLatin1Char('\r')))
        size -= 1;
    Add(size == AText.size() ? AText : AText.left(size));
}

void TArquivoTexto::AddAscii(const QString& AEntry)
{
    // Most script text is ASCII with CR LF breaks already: converted at once, and rewritten
    // only when a break is a lone CR or LF.
    const qsizetype start = FBytes.size();
    const QByteArray bytes = AEntry.toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    bool soltas = false;
    for (const char* p = begin; !soltas && (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
        soltas = p == begin || p[-1] != '\r';
    for (const char* p = begin; !soltas && (p = static_cast<const char*>(std::memchr(p, '\r', end - p))); ++p)
        soltas = p + 1 == end || p[1] != '\n';
    if (soltas) {
        Reserve(start + 2 * bytes.size() + 2);
        for (const char* p = begin; p < end; ++p) {
            if (*p == '\r' || *p == '\n') {
                if (*p == '\r' && p + 1 < end && p[1] == '\n')
                    ++p;
                FBytes.append("\r\n", 2);
            } else {
                FBytes.append(*p);
            }
        }
    } else {
        Reserve(start + bytes.size() + 2);
        FBytes.append(bytes);
    }
    FBytes.append("\r\n", 2);
}

void TArquivoTexto::Reserve(qsizetype ASize)
{
    // Grows geometrically: a file is gathered from many small entries.
    if (ASize > FBytes.capacity())
        FBytes.reserve(qMax(ASize, 2 * FBytes.capacity()));
}

void TArquivoTexto::AddThroughLines(const QString& AEntry)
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
    AppendEncoded(FCodePage, ALine, FBytes);
    FBytes += "\r\n";
}

void TArquivoTexto::SaveToFile(const QString& AFileName) const
{
    WriteFileBytes(AFileName, FBytes);
}
