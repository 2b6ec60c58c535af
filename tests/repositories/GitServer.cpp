/*
 * Builds the test servers, each in its own temporary folder. TGitServer writes an Apache
 * configuration that sends /git/ and /privado/ to git-http-backend, the second behind Basic
 * authentication with a password file. It fills the bare repositories through one work tree per
 * repository, committing there and pushing by path. TSshServer makes host and client keys, starts
 * sshd on a free loopback port with up to three tries, and writes the known_hosts files once the
 * port is settled. TProxyFalho accepts on its own loopback port in one thread and relays each
 * connection in another, counting what the destination sends against one limit shared by all
 * connections.
 */
#include "GitServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

void Grava(const QString& AFileName, const QByteArray& ABytes)
{
    // The parent folder is made first, so a nested path such as "sub/dir/file" can be written into
    // a fresh tree. The write counts as failed unless every byte went out.
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
        throw std::runtime_error("cannot write " + AFileName.toStdString());
}

int Conecta(int APorta)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(APorta));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

} // namespace

TGitServer::TGitServer()
{
    // Every file of the server lives under FDir, so nothing can go on without it.
    if (!FDir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    // repos is the folder GIT_PROJECT_ROOT points at.
    QDir().mkpath(Path(u"repos"_s));
    // home is the HOME that Ambiente gives every git command run here.
    QDir().mkpath(Path(u"home"_s));
    // Apache's plain SHA-1 form of a password file.
    Grava(Path(u"htpasswd"_s),
        QByteArray(C_USUARIO) + ":{SHA}" + QCryptographicHash::hash(C_SENHA, QCryptographicHash::Sha1).toBase64()
            + '\n');
    // When RodaComoRoot() holds, LiberaLeitura is applied to the whole folder before the server
    // starts. Commit applies it again to each bare repository after a push.
    if (RodaComoRoot())
        LiberaLeitura(FDir.path());
    QString config;
    // ScriptSock places the CGI daemon's socket inside the temporary folder.
    config += u"ScriptSock \"%1\"\n"_s.arg(Path(u"cgid.sock"_s));
    // git-http-backend serves the repositories under GIT_PROJECT_ROOT. GIT_HTTP_EXPORT_ALL lets it
    // do so without a git-daemon-export-ok file in each one.
    config += u"SetEnv GIT_PROJECT_ROOT \"%1\"\n"_s.arg(Path(u"repos"_s));
    config += u"SetEnv GIT_HTTP_EXPORT_ALL 1\n"_s;
    // The repositories belong to the test's user, not to the server's.
    config += u"SetEnv GIT_CONFIG_COUNT 1\nSetEnv GIT_CONFIG_KEY_0 safe.directory\nSetEnv GIT_CONFIG_VALUE_0 *\n"_s;
    // Both prefixes run the same backend on the same repositories, so a repository is reachable by
    // either URL; only the Location blocks below tell them apart.
    config += u"ScriptAlias /git/ /usr/lib/git-core/git-http-backend/\n"_s;
    config += u"ScriptAlias /privado/ /usr/lib/git-core/git-http-backend/\n"_s;
    config += u"<Location /git>\n  Require all granted\n</Location>\n"_s;
    // /privado admits only a user of the htpasswd file written above, that is C_USUARIO with
    // C_SENHA.
    config += u"<Location /privado>\n  AuthType Basic\n  AuthName git\n  AuthBasicProvider file\n"_s
              u"  AuthUserFile \"%1\"\n  Require valid-user\n</Location>\n"_s.arg(Path(u"htpasswd"_s));
    // cgid and alias serve ScriptAlias, env serves SetEnv, and the authentication modules serve
    // the /privado block. The log format puts the request line, the Authorization header and the
    // status on one line per request.
    FApache = std::make_unique<TApacheServer>(FDir.path(),
        QStringList {
            u"cgid"_s, u"alias"_s, u"env"_s, u"auth_basic"_s, u"authn_core"_s, u"authn_file"_s, u"authz_user"_s},
        config, u"%r|%{Authorization}i|%>s"_s);
}

TGitServer::~TGitServer() = default;

QString TGitServer::Url(const QString& AName, bool APrivado) const
{
    return u"http://127.0.0.1:%1/%2/%3.git"_s.arg(QString::number(Porta()), APrivado ? u"privado"_s : u"git"_s, AName);
}

QString TGitServer::Bare(const QString& AName) const
{
    // This is the path that GIT_PROJECT_ROOT plus the URL's name resolves to, so a repository
    // pushed here is the one served at Url(AName).
    return Path(u"repos/"_s + AName + u".git"_s);
}

QProcessEnvironment TGitServer::Ambiente(const QString& AHome)
{
    // Starts from an empty environment, so PATH is the only thing inherited from the test's
    // process. The fixed identity lets commit work without any git configuration.
    QProcessEnvironment ambiente;
    ambiente.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
    ambiente.insert(u"HOME"_s, AHome);
    ambiente.insert(u"GIT_CONFIG_NOSYSTEM"_s, u"1"_s);
    ambiente.insert(u"GIT_CONFIG_GLOBAL"_s, u"/dev/null"_s);
    ambiente.insert(u"GIT_AUTHOR_NAME"_s, u"Fixture"_s);
    ambiente.insert(u"GIT_AUTHOR_EMAIL"_s, u"fixture@example.com"_s);
    ambiente.insert(u"GIT_COMMITTER_NAME"_s, u"Fixture"_s);
    ambiente.insert(u"GIT_COMMITTER_EMAIL"_s, u"fixture@example.com"_s);
    return ambiente;
}

QByteArray TGitServer::Git(const QStringList& AArguments, const QString& AFolder) const
{
    // All git calls made through here share FDir's home folder as HOME.
    return Executa(u"git"_s, AArguments, AFolder, Ambiente(Path(u"home"_s)));
}

QString TGitServer::Commit(const QString& AName, const QString& ABranch, const QMap<QString, QByteArray>& AFiles,
    const QString& AMessage, const QStringList& ARemove)
{
    // Each repository has one non-bare work tree under work/, kept across calls. The existence of
    // that folder is what marks the repository as already made.
    const QString work = Path(u"work/"_s + AName);
    // On the first commit the bare repository and the work tree are made, the tree with ABranch as
    // its first branch. origin names the bare folder by path, so pushes go through the filesystem,
    // not through HTTP.
    if (!QFileInfo::exists(work)) {
        Git({u"init"_s, u"-q"_s, u"--bare"_s, Bare(AName)});
        Git({u"init"_s, u"-q"_s, u"-b"_s, ABranch, work});
        Git({u"remote"_s, u"add"_s, u"origin"_s, Bare(AName)}, work);
        FBranches.insert(AName + u':' + ABranch);
    } else if (FBranches.contains(AName + u':' + ABranch)) {
        // FBranches holds "name:branch" pairs already made in the work tree; a known branch is
        // only checked out.
        Git({u"checkout"_s, u"-q"_s, ABranch}, work);
    } else {
        // A new branch starts from the commit the work tree is on, which is the branch last
        // committed to in this repository.
        Git({u"checkout"_s, u"-q"_s, u"-b"_s, ABranch}, work);
        FBranches.insert(AName + u':' + ABranch);
    }
    // Files are written over the branch's current content; paths not in AFiles keep what the
    // branch held.
    for (auto it = AFiles.cbegin(); it != AFiles.cend(); ++it)
        Grava(work + u'/' + it.key(), it.value());
    // Failures of the removal, such as a path that does not exist, are ignored.
    for (const QString& path : ARemove)
        QFile::remove(work + u'/' + path);
    // Distinct, increasing dates, so that every commit is a new one.
    QProcessEnvironment ambiente = Ambiente(Path(u"home"_s));
    // FCommits is shared by all repositories and incremented before use. The first commit anywhere
    // gets @1700000060 -0300, the next @1700000120 -0300, sixty seconds apart.
    const QString data = u"@%1 -0300"_s.arg(1700000000 + 60 * ++FCommits);
    ambiente.insert(u"GIT_AUTHOR_DATE"_s, data);
    ambiente.insert(u"GIT_COMMITTER_DATE"_s, data);
    // add -A stages the removals as well as the new and changed files.
    Executa(u"git"_s, {u"add"_s, u"-A"_s}, work, ambiente);
    // --allow-empty makes a commit even when nothing changed; with the new date it still gets a
    // new hash.
    Executa(u"git"_s, {u"commit"_s, u"-q"_s, u"--allow-empty"_s, u"-m"_s, AMessage}, work, ambiente);
    // The force push makes the bare branch equal the work tree's, whatever the bare side holds.
    Git({u"push"_s, u"-q"_s, u"-f"_s, u"origin"_s, ABranch}, work);
    // This runs after the push, because the push adds objects and refs to the bare folder.
    if (RodaComoRoot())
        LiberaLeitura(Bare(AName));
    // HEAD of the work tree is the commit just made; the trailing newline of git's output is
    // trimmed.
    return QString::fromLatin1(Git({u"rev-parse"_s, u"HEAD"_s}, work).trimmed());
}

void TGitServer::ApagaBranch(const QString& AName, const QString& ABranch)
{
    // Runs in the bare repository, so the work tree keeps the branch and FBranches still lists it.
    // A later Commit to that branch checks it out and force-pushes it back.
    Git({u"branch"_s, u"-q"_s, u"-D"_s, ABranch}, Bare(AName));
}

QStringList TGitServer::AccessLogFrom(qsizetype AFrom, qsizetype ACount) const
{
    return FApache->AccessLogFrom(AFrom, ACount);
}

// ---------------------------------------------------------------------------------------

TSshServer::TSshServer()
{
    if (!FDir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString keygen = u"ssh-keygen"_s;
    // Makes three ed25519 pairs without passphrase: the host key, a second key that OutraChave
    // lists as the server's, and the client's key.
    Executa(keygen, {u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, QString(), u"-f"_s, Path(u"host"_s)});
    Executa(keygen, {u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, QString(), u"-f"_s, Path(u"outra"_s)});
    Executa(keygen, {u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, QString(), u"-f"_s, Chave()});
    // The client's public key becomes the only authorized key, since AuthorizedKeysFile names this
    // one file for every user.
    QFile::copy(Chave() + u".pub"_s, Path(u"authorized_keys"_s));
    // sshd run by root keeps its unprivileged half in this folder.
    if (::geteuid() == 0)
        QDir().mkpath(u"/run/sshd"_s);
    // Each try takes a new port from FreeLoopbackPort, since a port found free can be taken before
    // sshd binds it. The failure of the third try is rethrown.
    for (int tentativa = 1;; ++tentativa) {
        FPorta = FreeLoopbackPort();
        try {
            Inicia();
            break;
        } catch (const std::runtime_error&) {
            if (tentativa == 3)
                throw;
        }
    }
    const auto conhecido = [&](const QString& AArquivo, const QString& AChave) {
        QFile chave(Path(AChave + u".pub"_s));
        chave.open(QIODevice::ReadOnly);
        const QList<QByteArray> partes = chave.readAll().trimmed().split(' ');
        Grava(AArquivo, u"[127.0.0.1]:%1 "_s.arg(FPorta).toUtf8() + partes.value(0) + ' ' + partes.value(1) + '\n');
    };
    conhecido(KnownHosts(), u"host"_s);
    conhecido(OutraChave(), u"outra"_s);
}

TSshServer::~TSshServer()
{
    // Stops sshd first, then the agent. Each gets SIGTERM and up to ten seconds, then SIGKILL and
    // ten seconds more.
    for (QProcess* processo : {FSshd.get(), FAgente.get()}) {
        if (!processo)
            continue;
        processo->terminate();
        if (!processo->waitForFinished(10000))
            processo->kill();
        processo->waitForFinished(10000);
    }
}

QString TSshServer::Usuario() const
{
    // The login name of the effective user, which is the test's own process; empty when it has no
    // passwd entry.
    const passwd* usuario = ::getpwuid(::geteuid());
    return usuario ? QString::fromLocal8Bit(usuario->pw_name) : QString();
}

void TSshServer::Inicia()
{
    // StrictModes no lets sshd accept the key files in the temporary folder whatever their owner
    // and modes. PermitRootLogin prohibit-password still admits root by key.
    const QString config
        = u"Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile %3\nAuthorizedKeysFile %4\n"_s
          u"PasswordAuthentication no\nKbdInteractiveAuthentication no\nPubkeyAuthentication yes\n"_s
          u"PermitRootLogin prohibit-password\nUsePAM no\nStrictModes no\nLogLevel ERROR\n"_s.arg(
              QString::number(FPorta), Path(u"host"_s), Path(u"sshd.pid"_s), Path(u"authorized_keys"_s));
    Grava(Path(u"sshd_config"_s), config.toUtf8());
    FSshd = std::make_unique<QProcess>();
    FSshd->setStandardErrorFile(Path(u"sshd.log"_s));
    // -D keeps sshd in the foreground, so QProcess owns it. -e sends its log to standard error,
    // which goes to sshd.log.
    FSshd->start(u"/usr/sbin/sshd"_s, {u"-D"_s, u"-e"_s, u"-f"_s, Path(u"sshd_config"_s)});
    if (!FSshd->waitForStarted(10000))
        throw std::runtime_error("cannot start sshd");
    QElapsedTimer timer;
    timer.start();
    // A started sshd may not be listening yet. The port is probed every 20 ms until a connection
    // succeeds, sshd exits, or 20 seconds pass; waitForFinished serves as the pause and also
    // notices an early exit.
    while (timer.elapsed() < 20000 && FSshd->state() == QProcess::Running) {
        const int fd = Conecta(FPorta);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
        FSshd->waitForFinished(20);
    }
    // sshd is killed and dropped, so the constructor's next try starts a fresh process on a new
    // port.
    FSshd->kill();
    FSshd->waitForFinished(10000);
    FSshd.reset();
    throw std::runtime_error("sshd did not start on port " + std::to_string(FPorta));
}

QString TSshServer::Agente()
{
    const QString socket = Path(u"agente.sock"_s);
    // One agent per server: later calls return the same socket and do not add the key again.
    if (FAgente)
        return socket;
    FAgente = std::make_unique<QProcess>();
    // -D keeps the agent in the foreground; -a puts its socket at a fixed path inside the folder.
    FAgente->start(u"ssh-agent"_s, {u"-D"_s, u"-a"_s, socket});
    if (!FAgente->waitForStarted(10000))
        throw std::runtime_error("cannot start ssh-agent");
    QElapsedTimer timer;
    timer.start();
    // The socket file appears only after the agent has started, so this waits up to ten seconds
    // before ssh-add uses it.
    while (!QFileInfo::exists(socket) && timer.elapsed() < 10000)
        QThread::msleep(20);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(u"SSH_AUTH_SOCK"_s, socket);
    // ssh-add reaches the agent through SSH_AUTH_SOCK in its environment.
    Executa(u"ssh-add"_s, {u"-q"_s, Chave()}, {}, ambiente);
    return socket;
}

// ---------------------------------------------------------------------------------------

TProxyFalho::TProxyFalho(int ADestino)
    : FDestino(ADestino)
{
    // With port zero left in the address, bind picks a free port, which getsockname reads back.
    FEscuta = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (FEscuta < 0 || ::bind(FEscuta, reinterpret_cast<sockaddr*>(&address), size) != 0
        || ::getsockname(FEscuta, reinterpret_cast<sockaddr*>(&address), &size) != 0 || ::listen(FEscuta, 16) != 0)
        throw std::runtime_error("cannot listen on a loopback port");
    FPorta = ntohs(address.sin_port);
    // The accept thread starts only once FEscuta is listening.
    FAceitador = std::thread([this] { Aceita(); });
}

TProxyFalho::~TProxyFalho()
{
    // Each loop checks FParar at least every 100 ms, so the joins below end. The accept thread is
    // joined first because it is the one that adds to FConexoes.
    FParar = true;
    ::shutdown(FEscuta, SHUT_RDWR);
    FAceitador.join();
    for (std::thread& conexao : FConexoes)
        conexao.join();
    ::close(FEscuta);
}

// Resets the shared count, then sets the limit. Example: Arma(1000, Corta), and two connections
// each get 600 bytes from the server. The first passes all 600; the second passes 400 and is
// closed; the first is cut on its next read.
void TProxyFalho::Arma(qint64 ABytes, TModo AModo)
{
    FPassados = 0;
    FModo = AModo;
    FLimite = ABytes;
}

void TProxyFalho::Desarma()
{
    // A connection already stalled under Para stays stalled, because its parado flag is never
    // cleared.
    FLimite = -1;
}

void TProxyFalho::Aceita()
{
    while (!FParar) {
        pollfd escuta {FEscuta, POLLIN, 0};
        // The 100 ms timeout lets the loop see FParar instead of blocking in accept.
        if (::poll(&escuta, 1, 100) <= 0)
            continue;
        const int cliente = ::accept(FEscuta, nullptr, nullptr);
        if (cliente < 0)
            continue;
        // Only this thread adds to FConexoes until the destructor joins it. Each relay thread
        // closes its own client descriptor.
        FConexoes.emplace_back([this, cliente] { Passa(cliente); });
    }
}

void TProxyFalho::Passa(int ACliente)
{
    // Each client gets its own connection to FDestino. If that connection fails, the loop is
    // skipped and the client is closed at once.
    const int servidor = Conecta(FDestino);
    bool parado = false;
    char buffer[16384];
    while (!FParar && servidor >= 0) {
        pollfd lados[2] = {{ACliente, POLLIN, 0}, {servidor, POLLIN, 0}};
        // A stalled connection is neither polled nor read; it only checks FParar every 100 ms, and
        // both sides' data stays in the socket buffers.
        if (parado || ::poll(lados, 2, 100) <= 0) {
            if (parado)
                ::usleep(100000);
            continue;
        }
        if (lados[0].revents) {
            // Traffic from client to server is not counted. A closed client or a short send ends
            // the relay.
            const ssize_t lidos = ::recv(ACliente, buffer, sizeof buffer, 0);
            if (lidos <= 0 || ::send(servidor, buffer, static_cast<size_t>(lidos), MSG_NOSIGNAL) != lidos)
                break;
        }
        if (lados[1].revents) {
            ssize_t lidos = ::recv(servidor, buffer, sizeof buffer, 0);
            if (lidos <= 0)
                break;
            // The limit is read once, and the count is advanced by the whole read before trimming,
            // so concurrent connections share one running total. Example: limit 1000, 900 already
            // passed, 300 read: 100 are sent.
            const qint64 limite = FLimite;
            const qint64 antes = FPassados.fetch_add(lidos);
            const bool excede = limite >= 0 && antes + lidos > limite;
            if (excede)
                lidos = static_cast<ssize_t>(std::max<qint64>(0, limite - antes));
            if (lidos > 0 && ::send(ACliente, buffer, static_cast<size_t>(lidos), MSG_NOSIGNAL) != lidos)
                break;
            // Corta closes both sockets, as a server that dies would; Para keeps them open.
            if (excede && FModo == TModo::Corta)
                break;
            parado = excede;
        }
    }
    if (servidor >= 0)
        ::close(servidor);
    ::close(ACliente);
}
