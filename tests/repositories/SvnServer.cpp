#include "SvnServer.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString C_APACHE = u"/usr/sbin/apache2"_s;
const QString C_MODULES = u"/usr/lib/apache2/modules"_s;

void Executa(const QString& AProgram, const QStringList& AArguments)
{
    QProcess process;
    process.start(AProgram, AArguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((AProgram + u' ' + AArguments.join(u' ') + u": "_s).toStdString()
            + process.readAllStandardError().toStdString());
}

void Grava(const QString& AFileName, const QByteArray& ABytes)
{
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
        throw std::runtime_error("cannot write " + AFileName.toStdString());
}

// A socket bound to a loopback port chosen by the system.
int SocketLoopback(int& APort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot bind a loopback port");
    }
    APort = ntohs(address.sin_port);
    return fd;
}

bool Aceita(int APort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(APort));
    const bool aceitou = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return aceitou;
}

// Apache started by root serves as www-data, which must be able to read the repository.
bool RodaComoRoot()
{
    return ::geteuid() == 0 && ::getpwnam("www-data") != nullptr;
}

void LiberaLeitura(const QString& AFolder)
{
    QFile::setPermissions(AFolder, QFile::permissions(AFolder) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QDirIterator it(AFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QFile::setPermissions(info.filePath(),
            info.permissions() | QFileDevice::ReadOther
                | (info.isDir() ? QFileDevice::ExeOther : QFileDevice::Permissions()));
    }
}

} // namespace

int FreeLoopbackPort()
{
    int port = 0;
    ::close(SocketLoopback(port));
    return port;
}

TSvnServer::TSvnServer(const QMap<QString, QByteArray>& AFiles)
    : FPort(FreeLoopbackPort())
{
    if (!FDir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString tree = Path(u"tree"_s);
    QDir().mkpath(tree);
    for (auto it = AFiles.cbegin(); it != AFiles.cend(); ++it) {
        if (it.key().endsWith(u'/'))
            QDir().mkpath(tree + u'/' + it.key());
        else
            Grava(tree + u'/' + it.key(), it.value());
    }
    Executa(u"svnadmin"_s, {u"create"_s, Path(u"repo"_s)});
    Executa(u"svn"_s,
        {u"import"_s, u"-q"_s, u"--non-interactive"_s, u"--config-dir"_s, Path(u"svnconfig"_s), u"-m"_s, u"fixture"_s,
            tree, QUrl::fromLocalFile(Path(u"repo"_s)).toString()});
    if (RodaComoRoot())
        LiberaLeitura(FDir.path());
    // Another process may take the free port before Apache binds it: then try another.
    for (int tentativa = 1;; ++tentativa) {
        WriteConfig();
        try {
            Start();
            return;
        } catch (const std::runtime_error&) {
            if (tentativa == 3)
                throw;
            FPort = FreeLoopbackPort();
        }
    }
}

TSvnServer::~TSvnServer()
{
    Stop();
}

void TSvnServer::WriteConfig() const
{
    QString config;
    config += u"ServerRoot \"%1\"\n"_s.arg(FDir.path());
    for (const char* module : {"mpm_event", "authz_core", "dav", "dav_svn"})
        config += u"LoadModule %1_module %2/mod_%1.so\n"_s.arg(QLatin1String(module), C_MODULES);
    if (RodaComoRoot())
        config += u"User www-data\nGroup www-data\n"_s;
    config += u"ServerName 127.0.0.1\n"_s;
    config += u"Listen 127.0.0.1:%1\n"_s.arg(FPort);
    config += u"PidFile \"%1\"\n"_s.arg(Path(u"httpd.pid"_s));
    config += u"ErrorLog \"%1\"\n"_s.arg(Path(u"error.log"_s));
    config += u"LogFormat \"%r|%{User-Agent}i|%{Cache-Control}i|%{remote}p\" brimlow\n"_s;
    config += u"CustomLog \"%1\" brimlow\n"_s.arg(Path(u"access.log"_s));
    config += u"KeepAlive On\nMaxKeepAliveRequests 0\n"_s;
    config
        += u"<Location /svn>\n  DAV svn\n  SVNPath \"%1\"\n  Require all granted\n</Location>\n"_s.arg(Path(u"repo"_s));
    config += u"<Location /svn/trunk/proibido>\n  Require all denied\n</Location>\n"_s;
    Grava(Path(u"httpd.conf"_s), config.toUtf8());
}

void TSvnServer::Start() const
{
    Executa(C_APACHE, {u"-f"_s, Path(u"httpd.conf"_s), u"-k"_s, u"start"_s});
    // Ready once the server has written its pid file (which Stop needs) and the port accepts;
    // a connection without a request leaves no line in the log.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        if (QFileInfo(Path(u"httpd.pid"_s)).size() > 0 && Aceita(FPort))
            return;
        QThread::msleep(20);
    }
    Stop();
    throw std::runtime_error("the Subversion server did not start on port " + std::to_string(FPort));
}

void TSvnServer::Stop() const
{
    const QString pidFile = Path(u"httpd.pid"_s);
    if (!QFile::exists(pidFile))
        return;
    QFile file(pidFile);
    const pid_t pid = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
    QProcess::execute(C_APACHE, {u"-f"_s, Path(u"httpd.conf"_s), u"-k"_s, u"stop"_s});
    QElapsedTimer timer;
    timer.start();
    while (QFile::exists(pidFile) && timer.elapsed() < 15000)
        QThread::msleep(50);
    if (QFile::exists(pidFile) && pid > 0)
        ::kill(pid, SIGKILL);
}

QString TSvnServer::Url(const QString& APath) const
{
    return u"http://127.0.0.1:%1/svn/"_s.arg(FPort) + APath;
}

QStringList TSvnServer::AccessLog() const
{
    QFile file(Path(u"access.log"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList TSvnServer::AccessLogFrom(qsizetype AFrom, qsizetype ACount) const
{
    QElapsedTimer timer;
    timer.start();
    QStringList lines = AccessLog();
    while (lines.size() < AFrom + ACount && timer.elapsed() < 5000) {
        QThread::msleep(10);
        lines = AccessLog();
    }
    return lines.mid(AFrom);
}

TSilentServer::TSilentServer()
    : FSocket(SocketLoopback(FPort))
{
    if (::listen(FSocket, 16) != 0) {
        ::close(FSocket);
        throw std::runtime_error("cannot listen on a loopback port");
    }
}

TSilentServer::~TSilentServer()
{
    ::close(FSocket);
}
