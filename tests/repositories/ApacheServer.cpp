/*
 * Runs Apache httpd for the tests as a separate process. The constructor takes a free loopback
 * port, writes httpd.conf into the given folder and starts the server, trying a new port up to
 * three times; the destructor stops it. The server counts as ready once the pid file has content
 * and a TCP connect succeeds. Stopping asks Apache first and kills the read pid if the pid file
 * outlives 15 seconds. The free helpers find ports, run programs and open folder permissions for
 * www-data.
 */
#include "ApacheServer.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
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

// Creates missing parent folders first. A failed open or a short write throws, so no server starts
// from a half-written configuration.
void Grava(const QString& AFileName, const QByteArray& ABytes)
{
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
        throw std::runtime_error("cannot write " + AFileName.toStdString());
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

} // namespace

// Binding to port 0 lets the kernel pick an unused port, which getsockname reads back before the
// socket is released. The port is free only at that moment, which is why the constructor retries.
int FreeLoopbackPort()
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
    ::close(fd);
    return ntohs(address.sin_port);
}

// Waits at most 120 seconds. A timeout, a crash or a non-zero exit code throws with the command
// line and the standard error output. An empty folder or environment leaves the process's
// defaults.
QByteArray Executa(const QString& AProgram, const QStringList& AArguments, const QString& AFolder,
    const QProcessEnvironment& AEnvironment)
{
    QProcess process;
    if (!AFolder.isEmpty())
        process.setWorkingDirectory(AFolder);
    if (!AEnvironment.isEmpty())
        process.setProcessEnvironment(AEnvironment);
    process.start(AProgram, AArguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((AProgram + u' ' + AArguments.join(u' ') + u": "_s).toStdString()
            + process.readAllStandardError().toStdString());
    return process.readAllStandardOutput();
}

// The User/Group lines are written only when both hold: running as root and the www-data account
// exists.
bool RodaComoRoot()
{
    return ::geteuid() == 0 && ::getpwnam("www-data") != nullptr;
}

// Adds read for others to every entry, and execute only to folders so they can be entered, leaving
// files non-executable.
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

// Each try rewrites the configuration, since the port is part of it; the third failure rethrows
// Start's error.
TApacheServer::TApacheServer(
    const QString& APasta, const QStringList& AModulos, const QString& AConfig, const QString& ALogFormat)
    : FPasta(APasta)
    , FModulos(AModulos)
    , FConfig(AConfig)
    , FLogFormat(ALogFormat)
    , FPort(FreeLoopbackPort())
{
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

TApacheServer::~TApacheServer()
{
    Stop();
}

QString TApacheServer::Path(const QString& AName) const
{
    return QDir(FPasta).filePath(AName);
}

// mpm_event and authz_core come first, then FModulos, and each name N loads N_module from
// mod_N.so. FConfig is appended last, after the common settings. The "brimlow" nickname ties the
// LogFormat to the CustomLog.
void TApacheServer::WriteConfig() const
{
    QString config;
    config += u"ServerRoot \"%1\"\n"_s.arg(FPasta);
    for (const QString& module : QStringList {u"mpm_event"_s, u"authz_core"_s} + FModulos)
        config += u"LoadModule %1_module %2/mod_%1.so\n"_s.arg(module, C_MODULES);
    if (RodaComoRoot())
        config += u"User www-data\nGroup www-data\n"_s;
    config += u"ServerName 127.0.0.1\n"_s;
    config += u"Listen 127.0.0.1:%1\n"_s.arg(FPort);
    config += u"PidFile \"%1\"\n"_s.arg(Path(u"httpd.pid"_s));
    config += u"ErrorLog \"%1\"\n"_s.arg(Path(u"error.log"_s));
    config += u"LogFormat \"%1\" brimlow\n"_s.arg(FLogFormat);
    config += u"CustomLog \"%1\" brimlow\n"_s.arg(Path(u"access.log"_s));
    config += u"KeepAlive On\nMaxKeepAliveRequests 0\n"_s;
    config += FConfig;
    Grava(Path(u"httpd.conf"_s), config.toUtf8());
}

// The loop polls every 20 ms for up to 20 seconds. On timeout, Stop runs before the throw so no
// server is left running when the constructor tries again.
void TApacheServer::Start() const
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
    throw std::runtime_error("Apache did not start on port " + std::to_string(FPort));
}

// No pid file means nothing to stop. The pid is read before the stop command because Apache
// removes the file; if it is still there after 15 seconds, that pid gets SIGKILL.
void TApacheServer::Stop() const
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

// A missing log gives an empty list. Empty lines, including the one after the final newline, are
// dropped.
QStringList TApacheServer::AccessLog() const
{
    QFile file(Path(u"access.log"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Polls every 10 ms for up to 5 seconds until AFrom + ACount lines exist. For example, AFrom 2 and
// ACount 3 waits for 5 lines and returns from the third on: more than 3 if more came, fewer on
// timeout.
QStringList TApacheServer::AccessLogFrom(qsizetype AFrom, qsizetype ACount) const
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
