#include "catalogue/UArquivosCatalogo.h"

#include "frame/UErros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const char* const C_COMPANHEIROS[] = {"", "-wal", "-shm", "-journal"};

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity C_CASO = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity C_CASO = Qt::CaseSensitive;
#endif

struct TRegistro {
    QMutex Trava;
    QStringList Abertos; // canonical paths, once per connection
};

TRegistro& Registro()
{
    static TRegistro registro;
    return registro;
}

#ifdef Q_OS_UNIX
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

// The inodes of the files this process holds POSIX locks on, as the system lists them; empty
// where the system keeps no such list.
QList<quint64> InodesBloqueados()
{
    QList<quint64> inodes;
#ifdef Q_OS_LINUX
    QFile lista(QStringLiteral("/proc/locks"));
    if (!lista.open(QIODevice::ReadOnly))
        return inodes;
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    // "1: POSIX  ADVISORY  READ 4242 fe:00:10954722 128 128"; a waiter has "->" after the number.
    for (const QByteArray& linha : lista.readAll().split('\n')) {
        const QList<QByteArray> campos = linha.simplified().split(' ');
        const qsizetype tipo = campos.indexOf("POSIX");
        if (tipo < 1 || campos[tipo - 1] == "->" || tipo + 4 >= campos.size() || campos[tipo + 3] != pid)
            continue;
        bool ok = false;
        const quint64 inode = campos[tipo + 4].mid(campos[tipo + 4].lastIndexOf(':') + 1).toULongLong(&ok);
        if (ok)
            inodes << inode;
    }
#endif
    return inodes;
}

} // namespace

bool EhArquivoDeCatalogo(const QString& APath)
{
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
    if (FCanonico.isEmpty())
        return;
    TRegistro& registro = Registro();
    const QMutexLocker trava(&registro.Trava);
    registro.Abertos.removeOne(FCanonico);
}

void TVigiaCatalogo::Marca()
{
    if (FCanonico.isEmpty()) {
        FCanonico = QFileInfo(FArquivo).canonicalFilePath();
        if (!FCanonico.isEmpty()) {
            TRegistro& registro = Registro();
            const QMutexLocker trava(&registro.Trava);
            registro.Abertos << FCanonico;
        }
    }
    FArquivos.clear();
    FBloqueios.clear();
#ifdef Q_OS_UNIX
    for (const char* sufixo : {"", "-wal", "-shm"}) {
        TIdentidade identidade {FArquivo + QLatin1String(sufixo)};
        if (Identifica(identidade.Arquivo, identidade.Dispositivo, identidade.Inode))
            FArquivos << identidade;
    }
    // Only the locks seen now are watched: where the list names files otherwise than stat
    // does, nothing is taken for lost.
    const QList<quint64> bloqueados = InodesBloqueados();
    for (const TIdentidade& identidade : std::as_const(FArquivos))
        if (bloqueados.contains(identidade.Inode))
            FBloqueios << identidade.Inode;
#endif
}

bool TVigiaCatalogo::Perdida()
{
    if (!FPerda.isEmpty())
        return true;
#ifdef Q_OS_UNIX
    for (const TIdentidade& identidade : std::as_const(FArquivos)) {
        quint64 dispositivo = 0;
        quint64 inode = 0;
        if (!Identifica(identidade.Arquivo, dispositivo, inode) || dispositivo != identidade.Dispositivo
            || inode != identidade.Inode) {
            FPerda = QStringLiteral("o arquivo %1 foi apagado ou substituído por outro programa")
                         .arg(QDir::toNativeSeparators(identidade.Arquivo));
            return true;
        }
    }
    if (!FBloqueios.isEmpty()) {
        const QList<quint64> bloqueados = InodesBloqueados();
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
    if (Perdida())
        throw ECatalogueError(QStringLiteral("O catálogo %1 perdeu a proteção contra outros programas (%2). "
                                             "Nada foi gravado: feche o Brimlow e abra-o de novo antes de continuar.")
                                  .arg(QDir::toNativeSeparators(FArquivo), FPerda));
}
