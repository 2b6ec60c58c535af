#include "frame/UTexto.h"

#include "frame/UErros.h"
#include "frame/UMainIni.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringBuilder>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <type_traits>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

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

QByteArray EncodeText(TCodePage& ACodePage, QStringView AText)
{
    QByteArray bytes;
    AppendThroughConverter(ACodePage.Encoder, AText, bytes);
    return bytes;
}

QString EmUmaLinha(QString AValor)
{
    static const QRegularExpression quebras(QStringLiteral("\r\n|\r|\n"));
    AValor.replace(quebras, QStringLiteral("\\n"));
    AValor.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return AValor;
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

namespace {

QString SystemReason(int AErrno)
{
    return QString::fromLocal8Bit(std::strerror(AErrno));
}

} // namespace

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

QString Numerado(const QString& APrefix, int ANumber, QStringView ASuffix)
{
    return APrefix % QString::number(ANumber).rightJustified(3, u'0') % ASuffix;
}

QString SqlLiteral(const QString& AText)
{
    return QLatin1Char('\'') + DobraAspas(AText) + QLatin1Char('\'');
}

namespace {

// A name of its own beside AFileName for the file being written, different at every call.
QString NomeAoLado(const QString& AFileName)
{
    static std::atomic<unsigned> counter;
    static const qint64 pid = QCoreApplication::applicationPid();
    return AFileName + QStringLiteral(".tmp%1-%2").arg(pid).arg(counter++);
}

} // namespace

TArquivoNovo::TArquivoNovo(const QString& AFileName)
    : FFileName(AFileName)
{
#ifdef Q_OS_LINUX
    // An unnamed file in the folder, named by Commit once complete: creating and moving a
    // second name costs two more searches of the folder, the bulk of writing many files.
    // The name is encoded once, for the folder now and the link later. Qt takes file names as
    // UTF-8 here (QFile::encodeName, by a slower road, gives the same bytes).
    FNomeLocal = AFileName.toUtf8();
    const qsizetype barra = FNomeLocal.lastIndexOf('/');
    const QByteArray pasta = barra < 0 ? QByteArray(".") : barra == 0 ? QByteArray("/") : FNomeLocal.left(barra);
    // Written through the descriptor itself: a QFile on it would ask the system about it first.
    FDescritor = ::open(pasta.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (FDescritor >= 0)
        return;
#endif
    // A name of its own beside the final one, created exclusively: an existing file or link
    // under it is never opened.
    FFile = std::make_unique<QFile>();
    for (int attempt = 0;; ++attempt) {
        FFile->setFileName(NomeAoLado(AFileName));
        errno = 0;
        if (FFile->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        if (errno != EEXIST || attempt > 100)
            throw EFileError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                 .arg(AFileName, errno ? SystemReason(errno) : FFile->errorString()));
    }
}

TArquivoNovo::~TArquivoNovo()
{
    if (!FCommitted)
        Descarta();
}

void TArquivoNovo::Descarta()
{
#ifdef Q_OS_LINUX
    if (FDescritor >= 0) {
        ::close(FDescritor);
        FDescritor = -1;
        return;
    }
#endif
    // An unnamed file already closed has nothing left to remove.
    if (FFile)
        FFile->remove();
}

QString TArquivoNovo::TempName() const
{
    return FDescritor >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(FDescritor) : FFile->fileName();
}

bool TArquivoNovo::Write(const char* AData, qint64 ASize)
{
    if (!FErro.isEmpty())
        return false;
    while (ASize > 0) {
        errno = 0;
#ifdef Q_OS_LINUX
        const qint64 written
            = FDescritor >= 0 ? ::write(FDescritor, AData, static_cast<size_t>(ASize)) : FFile->write(AData, ASize);
#else
        const qint64 written = FFile->write(AData, ASize);
#endif
        if (written <= 0) {
            FErro = errno ? SystemReason(errno) : FFile->errorString();
            return false;
        }
        AData += written;
        ASize -= written;
    }
    return true;
}

void TArquivoNovo::Falha(const QString& AReason)
{
    Descarta();
    FCommitted = true;
    throw EFileError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(FFileName, AReason));
}

void TArquivoNovo::Commit()
{
    if (!FErro.isEmpty())
        Falha(FErro);
    if (FDescritor >= 0) {
        DaNome();
        return;
    }
    errno = 0;
    FFile->close();
    if (FFile->error() != QFileDevice::NoError)
        Falha(errno ? SystemReason(errno) : FFile->errorString());
    Substitui(FFile->fileName());
}

void TArquivoNovo::Substitui(const QString& ATempName)
{
    // rename replaces a file or a link standing under the name, never what the link points to.
    std::error_code error;
    std::filesystem::rename(
        std::filesystem::path(ATempName.toStdU16String()), std::filesystem::path(FFileName.toStdU16String()), error);
    if (error) {
        QFile::remove(ATempName);
        Falha(QString::fromStdString(error.message()));
    }
    FCommitted = true;
}

void TArquivoNovo::DaNome()
{
#ifdef Q_OS_LINUX
    // A link never replaces what stands under the name, and never follows a link standing
    // there: when the name is taken, the file gets a name beside it and replaces it.
    // The descriptor itself where the kernel allows it (from 6.10 on), else its /proc entry.
    static std::atomic<bool> peloDescritor = true;
    const auto liga = [this](const QString& ANome) {
        const QByteArray nome = ANome == FFileName ? FNomeLocal : QFile::encodeName(ANome);
        if (peloDescritor) {
            if (::linkat(FDescritor, "", AT_FDCWD, nome.constData(), AT_EMPTY_PATH) == 0)
                return true;
            if (errno != ENOENT && errno != EPERM)
                return false;
            peloDescritor = false;
        }
        const QByteArray arquivo = "/proc/self/fd/" + QByteArray::number(FDescritor);
        return ::linkat(AT_FDCWD, arquivo.constData(), AT_FDCWD, nome.constData(), AT_SYMLINK_FOLLOW) == 0;
    };
    QString nome = FFileName;
    for (int attempt = 0; !liga(nome); ++attempt) {
        if (errno != EEXIST || attempt > 100)
            Falha(SystemReason(errno));
        nome = NomeAoLado(FFileName);
    }
    const int fechado = ::close(FDescritor);
    FDescritor = -1;
    if (fechado != 0) {
        const QString reason = SystemReason(errno);
        QFile::remove(nome);
        Falha(reason);
    }
    if (nome != FFileName)
        Substitui(nome);
    FCommitted = true;
#endif
}

TArquivoTexto::TArquivoTexto(const QString& ACodePage, const QString& AFileName, qsizetype ABuffer)
    : FCodePage(CodePageFor(ACodePage))
    , FArquivo(std::make_unique<TArquivoNovo>(AFileName))
    , FBuffer(qMax<qsizetype>(ABuffer, 1))
{
    Q_ASSERT(FCodePage.AsciiCompatible);
}

TArquivoTexto::~TArquivoTexto() = default;

void TArquivoTexto::Add(const QString& AEntry)
{
    Write(AEntry);
    EndLine();
}

void TArquivoTexto::AddLines(const QString& AText)
{
    // The same bytes as adding every line of SplitLines(AText): only a final break goes.
    QStringView text(AText);
    if (text.isEmpty())
        return;
    if (text.endsWith(u'\n'))
        text.chop(text.endsWith(u"\r\n") ? 2 : 1);
    else if (text.endsWith(u'\r'))
        text.chop(1);
    Write(text);
    EndLine();
}

void TArquivoTexto::EndLine()
{
    Put("\r\n", 2);
    ++FLinhas;
    FCrPendente = false;
    FLinhaAberta = false;
}

void TArquivoTexto::EndOpenLine()
{
    if (FLinhaAberta)
        EndLine();
}

namespace {

// The end of the run of ASCII characters (UTF-8 bytes or UTF-16 units) from ABegin on. Script
// text is nearly all ASCII, and this scan is the writer's hottest loop: it looks at eight bytes
// at a time (a character at a time took three times the writer's instructions).
template <typename T> const T* FimAscii(const T* ABegin, const T* AEnd)
{
    constexpr quint64 altos = sizeof(T) == 1 ? 0x8080808080808080ULL : 0xFF80FF80FF80FF80ULL;
    constexpr qsizetype porPalavra = sizeof(quint64) / sizeof(T);
    const T* p = ABegin;
    for (quint64 palavra = 0; AEnd - p >= porPalavra; p += porPalavra) {
        std::memcpy(&palavra, p, sizeof palavra);
        if (palavra & altos)
            break;
    }
    while (p < AEnd && static_cast<std::make_unsigned_t<T>>(*p) < 0x80)
        ++p;
    return p;
}

} // namespace

void TArquivoTexto::Write(QStringView AText)
{
    // ASCII runs go out narrowed, through a piece of the stack; only the runs of other
    // characters go through the encoder.
    const char16_t* const texto = AText.utf16();
    const qsizetype size = AText.size();
    char pedaco[1024];
    for (qsizetype i = 0; i < size;) {
        const qsizetype j = FimAscii(texto + i, texto + size) - texto;
        for (qsizetype k = i; k < j; k += qsizetype(sizeof pedaco)) {
            const qsizetype n = qMin(j - k, qsizetype(sizeof pedaco));
            std::transform(texto + k, texto + k + n, pedaco, [](char16_t c) { return char(c); });
            PutLines(pedaco, pedaco + n);
        }
        qsizetype k = j;
        while (k < size && texto[k] >= 0x80)
            ++k;
        if (k > j)
            PutEncoded(AText.sliced(j, k - j));
        i = k;
    }
}

void TArquivoTexto::Write(QByteArrayView AUtf8)
{
    // As Write(QString::fromUtf8(AUtf8)), without decoding the ASCII runs: they go out as they
    // stand, and only the runs of other bytes are decoded and go through the encoder.
    const char* p = AUtf8.data();
    const char* const fim = p + AUtf8.size();
    while (p < fim) {
        const char* const ascii = FimAscii(p, fim);
        PutLines(p, ascii);
        const char* outros = ascii;
        while (outros < fim && static_cast<unsigned char>(*outros) >= 0x80)
            ++outros;
        if (outros > ascii)
            PutEncoded(QString::fromUtf8(ascii, outros - ascii));
        p = outros;
    }
}

void TArquivoTexto::PutEncoded(QStringView ARun)
{
    // Encoded straight into the buffer, in pieces so that a long run needs no room of its
    // whole length; a piece never ends between the two halves of a surrogate pair. A run of
    // characters from U+0080 on holds no U+001A: every SUB (0x1A) the converter writes
    // stands for a character the code page cannot hold.
    constexpr qsizetype C_PEDACO = 4096;
    FCrPendente = false;
    FLinhaAberta = true;
    while (!ARun.isEmpty()) {
        qsizetype size = qMin(ARun.size(), C_PEDACO);
        if (size < ARun.size() && ARun[size - 1].isHighSurrogate())
            --size;
        char* const inicio = Espaco(FCodePage.Encoder.requiredSpace(size));
        char* const fim = FCodePage.Encoder.appendToBuffer(inicio, ARun.first(size));
        std::replace(inicio, fim, '\x1a', '?');
        FUsado = fim - FBytes.constData();
        if (FUsado >= FBuffer)
            Flush();
        ARun = ARun.sliced(size);
    }
}

void TArquivoTexto::PutLines(const char* ABegin, const char* AEnd)
{
    if (ABegin == AEnd)
        return;
    // The LF of a CR LF whose CR ended the text before is part of that break.
    if (FCrPendente && *ABegin == '\n')
        ++ABegin;
    FCrPendente = false;
    // Most script text has CR LF breaks already: the text goes out in the pieces between
    // breaks, each break written as CR LF.
    const char* lf = static_cast<const char*>(std::memchr(ABegin, '\n', AEnd - ABegin));
    const char* cr = static_cast<const char*>(std::memchr(ABegin, '\r', AEnd - ABegin));
    const char* p = ABegin;
    while (lf || cr) {
        const char* quebra = !lf ? cr : !cr ? lf : std::min(cr, lf);
        Put(p, quebra - p);
        Put("\r\n", 2);
        ++FLinhas;
        p = quebra + (quebra == cr && quebra + 1 == lf ? 2 : 1);
        FCrPendente = quebra == cr && p == AEnd;
        if (lf && lf < p)
            lf = static_cast<const char*>(std::memchr(p, '\n', AEnd - p));
        if (cr && cr < p)
            cr = static_cast<const char*>(std::memchr(p, '\r', AEnd - p));
    }
    Put(p, AEnd - p);
    FLinhaAberta = p != AEnd;
}

char* TArquivoTexto::Espaco(qsizetype ASize)
{
    // The buffer grows with the file up to its size: a small file takes little memory.
    if (FBytes.size() < FUsado + ASize)
        FBytes.resize(qMax(FUsado + ASize, qMin(FBuffer, 2 * FBytes.size())));
    return FBytes.data() + FUsado;
}

void TArquivoTexto::Put(const char* AData, qsizetype ASize)
{
    // Copied straight into the buffer, which is written out each time it fills: this runs
    // twice a line.
    while (ASize > 0) {
        const qsizetype parte = qMin(ASize, FBuffer - FUsado);
        std::memcpy(Espaco(parte), AData, static_cast<size_t>(parte));
        FUsado += parte;
        AData += parte;
        ASize -= parte;
        if (FUsado >= FBuffer)
            Flush();
    }
}

void TArquivoTexto::Flush()
{
    // A failed write (a full disk) is reported at once with its reason.
    if (!FArquivo->Write(FBytes.constData(), FUsado))
        FArquivo->Commit();
    FUsado = 0;
}

void TArquivoTexto::Commit()
{
    Flush();
    FArquivo->Commit();
}
