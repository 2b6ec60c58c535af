/*
 * Keeps a process-wide registry of the canonical paths of catalogue files opened by SQLite
 * connections, so other code can refuse to open them, and watches one connection's files and
 * locks. TVigiaCatalogo::Marca registers the canonical path once. It then records the device and
 * inode of the file, its -wal and its -shm, and, on Linux, which of those inodes this process
 * holds POSIX locks on. Perdida compares the present state against that record and keeps the first
 * loss in FPerda; Confere turns a loss into an exception. Until Marca has run, the records are
 * empty and Perdida finds nothing to report.
 */
#include "catalogue/UArquivosCatalogo.h"

#include "frame/UErros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <memory>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Suffixes tried against each registered path by EhArquivoDeCatalogo; the empty one matches the
// catalogue file itself.
const char* const C_COMPANHEIROS[] = {"", "-wal", "-shm", "-journal"};

#ifdef Q_OS_WIN
// Paths compare case-insensitively on Windows and case-sensitively elsewhere.
constexpr Qt::CaseSensitivity C_CASO = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity C_CASO = Qt::CaseSensitive;
#endif

struct TRegistro {
    QMutex Trava;
    QStringList Abertos; // canonical paths, once per connection
};

// A function-local static is built on first use, whatever order other statics are initialised in.
TRegistro& Registro()
{
    static TRegistro registro;
    return registro;
}

#ifdef Q_OS_UNIX
// ::stat follows symlinks. On failure, such as a missing file, it returns false and leaves both
// outputs untouched.
bool Identifica(const QString& AArquivo, quint64& ADispositivo, quint64& AInode)
{
    struct stat info { };
    if (::stat(QFile::encodeName(AArquivo).constData(), &info) != 0)
        return false;
    ADispositivo = quint64(info.st_dev);
    AInode = quint64(info.st_ino);
    return true;
}
#endif

#ifdef Q_OS_LINUX
// What the system says of the locks taken through this process's descriptors open on one of
// AInodes: their fdinfo. /proc/locks says the same of every process, but reading it waits for
// a grace period of the kernel (10 to 30 ms here, a fifth of a whole generation), where a
// descriptor's fdinfo only takes its file's own lock list.
QByteArray ListaDeBloqueios(const QList<quint64>& AInodes)
{
    QByteArray lista;
    // closedir is the deleter, so the directory is closed on every return.
    const std::unique_ptr<DIR, int (*)(DIR*)> pasta(::opendir("/proc/self/fd"), ::closedir);
    if (!pasta)
        return lista;
    while (const dirent* entrada = ::readdir(pasta.get())) {
        bool numero = false;
        // Entries such as "." and ".." fail toInt and are skipped; fstat on each numbered
        // descriptor gives the inode to match.
        const int descritor = QByteArray(entrada->d_name).toInt(&numero);
        struct stat info { };
        if (!numero || ::fstat(descritor, &info) != 0 || !AInodes.contains(quint64(info.st_ino)))
            continue;
        QFile fdinfo(QStringLiteral("/proc/self/fdinfo/%1").arg(descritor));
        if (fdinfo.open(QIODevice::ReadOnly))
            lista += fdinfo.readAll();
    }
    return lista;
}
#endif

// Those of AInodes this process holds POSIX locks on, as the system lists them; empty where
// the system keeps no such list.
QList<quint64> InodesBloqueados(const QList<quint64>& AInodes)
{
    QList<quint64> inodes;
#ifdef Q_OS_LINUX
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    // "lock:\t1: POSIX  ADVISORY  READ 4242 fe:00:10954722 128 128"; a waiter has "->" after the number.
    for (const QByteArray& linha : ListaDeBloqueios(AInodes).split('\n')) {
        const QList<QByteArray> campos = linha.simplified().split(' ');
        const qsizetype tipo = campos.indexOf("POSIX");
        // For "lock: 1: POSIX ADVISORY READ 4242 fe:00:10954722 128 128", tipo is 2 and campos[5]
        // is the pid. A line without POSIX gives -1 and fails tipo < 1. A waiter fails the "->"
        // test. A line too short to hold the device:inode field is also skipped.
        if (tipo < 1 || campos[tipo - 1] == "->" || tipo + 4 >= campos.size() || campos[tipo + 3] != pid)
            continue;
        bool ok = false;
        // The inode is the text after the last colon: "fe:00:10954722" gives 10954722.
        const quint64 inode = campos[tipo + 4].mid(campos[tipo + 4].lastIndexOf(':') + 1).toULongLong(&ok);
        if (ok && AInodes.contains(inode))
            inodes << inode;
    }
#else
    Q_UNUSED(AInodes)
#endif
    return inodes;
}

} // namespace

bool EhArquivoDeCatalogo(const QString& APath)
{
    // canonicalFilePath resolves symlinks, so another name for the same file still matches. It is
    // empty for a file that does not exist.
    const QString canonico = QFileInfo(APath).canonicalFilePath();
    if (canonico.isEmpty())
        return false;
    TRegistro& registro = Registro();
    const QMutexLocker trava(&registro.Trava);
    for (const QString& aberto : std::as_const(registro.Abertos))
        for (const char* sufixo : C_COMPANHEIROS)
            if (canonico.compare(aberto + QLatin1String(sufixo), C_CASO) == 0)
                return true;
    return false;
}

void RecusaArquivoDeCatalogo(const QString& APath)
{
    if (EhArquivoDeCatalogo(APath))
        throw EFileError(QStringLiteral("O arquivo %1 pertence ao catálogo aberto; lê-lo por fora do catálogo "
                                        "desfaria os bloqueios que o protegem de outros programas. "
                                        "Escolha outro arquivo.")
                             .arg(QDir::toNativeSeparators(APath)));
}

// ---------------------------------------------------------------------------------------

TVigiaCatalogo::TVigiaCatalogo(const QString& AArquivo)
    : FArquivo(AArquivo)
{
}

TVigiaCatalogo::~TVigiaCatalogo()
{
    // Nothing was registered if Marca never ran or the file could not be resolved when it did.
    if (FCanonico.isEmpty())
        return;
    TRegistro& registro = Registro();
    const QMutexLocker trava(&registro.Trava);
    // removeOne drops one entry, so a second connection on the same file keeps it registered.
    registro.Abertos.removeOne(FCanonico);
}

void TVigiaCatalogo::Marca()
{
    // Registration happens on the first Marca that resolves the path; later calls only refresh the
    // records below.
    if (FCanonico.isEmpty()) {
        FCanonico = QFileInfo(FArquivo).canonicalFilePath();
        if (!FCanonico.isEmpty()) {
            TRegistro& registro = Registro();
            const QMutexLocker trava(&registro.Trava);
            registro.Abertos << FCanonico;
        }
    }
    // Each call replaces the records rather than adding to them.
    FArquivos.clear();
    FBloqueios.clear();
#ifdef Q_OS_UNIX
    // A file absent now, such as a -shm not yet created, is not noted, so its later appearance is
    // not taken for a loss.
    for (const char* sufixo : {"", "-wal", "-shm"}) {
        TIdentidade identidade {FArquivo + QLatin1String(sufixo)};
        if (Identifica(identidade.Arquivo, identidade.Dispositivo, identidade.Inode))
            FArquivos << identidade;
    }
    // Only the locks seen now are watched: where the list names files otherwise than stat
    // does, nothing is taken for lost.
    QList<quint64> inodes;
    for (const TIdentidade& identidade : std::as_const(FArquivos))
        inodes << identidade.Inode;
    FBloqueios = InodesBloqueados(inodes);
#endif
}

bool TVigiaCatalogo::Perdida()
{
    // A loss is kept: once FPerda is set, later calls return true without checking again.
    if (!FPerda.isEmpty())
        return true;
#ifdef Q_OS_UNIX
    for (const TIdentidade& identidade : std::as_const(FArquivos)) {
        quint64 dispositivo = 0;
        quint64 inode = 0;
        // The file counts as lost if it has gone or its name now leads to another device and
        // inode.
        if (!Identifica(identidade.Arquivo, dispositivo, inode) || dispositivo != identidade.Dispositivo
            || inode != identidade.Inode) {
            FPerda = QStringLiteral("o arquivo %1 foi apagado ou substituído por outro programa")
                         .arg(QDir::toNativeSeparators(identidade.Arquivo));
            return true;
        }
    }
    if (!FBloqueios.isEmpty()) {
        // Only the inodes seen locked at Marca are asked about again. Off Linux FBloqueios stays
        // empty and this step is skipped.
        const QList<quint64> bloqueados = InodesBloqueados(FBloqueios);
        for (const quint64 inode : std::as_const(FBloqueios))
            if (!bloqueados.contains(inode)) {
                FPerda = QStringLiteral("este processo não tem mais os bloqueios do SQLite sobre os seus arquivos");
                return true;
            }
    }
#endif
    return false;
}

void TVigiaCatalogo::Confere()
{
    // FPerda was filled by Perdida and names what was lost.
    if (Perdida())
        throw ECatalogueError(QStringLiteral("O catálogo %1 perdeu a proteção contra outros programas (%2). "
                                             "Nada foi gravado: feche o Brimlow e abra-o de novo antes de continuar.")
                                  .arg(QDir::toNativeSeparators(FArquivo), FPerda));
}
