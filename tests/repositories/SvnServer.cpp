/*
 * Builds a Subversion repository in a temporary folder by importing a tree made from the given
 * files, then serves it through Apache's dav_svn with one subpath refused. TSilentServer only
 * binds and listens, so clients connect into the backlog and get no answer until the socket
 * closes.
 */
#include "SvnServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

void Grava(const QString& AFileName, const QByteArray& ABytes)
{
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
        throw std::runtime_error("cannot write " + AFileName.toStdString());
}

} // namespace

TSvnServer::TSvnServer(const QMap<QString, QByteArray>& AFiles)
{
    if (!FDir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString tree = Path(u"tree"_s);
    QDir().mkpath(tree);
    for (auto it = AFiles.cbegin(); it != AFiles.cend(); ++it) {
        // A key ending in "/" makes an empty folder and its value is ignored. Any other key is a
        // file, and Grava makes its parent folders.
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
    // The second Location is more specific than /svn, so only requests below trunk/proibido are
    // refused.
    const QString config
        = u"<Location /svn>\n  DAV svn\n  SVNPath \"%1\"\n  Require all granted\n</Location>\n"_s.arg(Path(u"repo"_s))
        + u"<Location /svn/trunk/proibido>\n  Require all denied\n</Location>\n"_s;
    FApache = std::make_unique<TApacheServer>(
        FDir.path(), QStringList {u"dav"_s, u"dav_svn"_s}, config, u"%r|%{User-Agent}i|%{Cache-Control}i|%{remote}p"_s);
}

TSvnServer::~TSvnServer() = default;

QString TSvnServer::Url(const QString& APath) const
{
    return u"http://127.0.0.1:%1/svn/"_s.arg(FApache->Porta()) + APath;
}

QStringList TSvnServer::AccessLogFrom(qsizetype AFrom, qsizetype ACount) const
{
    return FApache->AccessLogFrom(AFrom, ACount);
}

TSilentServer::TSilentServer()
{
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The socket is closed before throwing, since the destructor does not run for a constructor
    // that throws.
    if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), size) != 0
        || ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0 || ::listen(FSocket, 16) != 0) {
        if (FSocket >= 0)
            ::close(FSocket);
        throw std::runtime_error("cannot listen on a loopback port");
    }
    FPort = ntohs(address.sin_port);
}

TSilentServer::~TSilentServer()
{
    ::close(FSocket);
}
