#pragma once
// A real Git server for the tests: git http-backend behind Apache on a loopback port, serving
// bare repositories that the real git command makes and changes through their paths; plus a
// proxy in front of it that breaks off a transfer.
#include "ApacheServer.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class TGitServer {
public:
    // The login of the repositories under /privado/.
    static constexpr const char* C_USUARIO = "leitor";
    static constexpr const char* C_SENHA = "s3nha-de-teste";

    TGitServer();
    ~TGitServer();
    TGitServer(const TGitServer&) = delete;
    TGitServer& operator=(const TGitServer&) = delete;

    // http://127.0.0.1:<port>/git/<name>.git, or /privado/<name>.git, which asks for the login.
    QString Url(const QString& AName, bool APrivado = false) const;
    int Porta() const { return FApache->Porta(); }
    // The bare repository's folder.
    QString Bare(const QString& AName) const;
    // Commits AFiles (path -> content) over what branch ABranch of repository AName holds,
    // making the repository on its first commit and the branch, from the branch last
    // committed to, on its first; removes the paths of ARemove. Pushes and returns the commit.
    QString Commit(const QString& AName, const QString& ABranch, const QMap<QString, QByteArray>& AFiles,
        const QString& AMessage = QStringLiteral("fixture"), const QStringList& ARemove = {});
    // Deletes branch ABranch of repository AName.
    void ApagaBranch(const QString& AName, const QString& ABranch);
    // One line per request: "<request line>|<Authorization>|<status>".
    QStringList AccessLogFrom(qsizetype AFrom, qsizetype ACount) const;

private:
    // The git command's environment: no user or system settings, fixed author.
    static QProcessEnvironment Ambiente(const QString& AHome);
    // Runs git; its standard output.
    QByteArray Git(const QStringList& AArguments, const QString& AFolder = {}) const;
    QString Path(const QString& AName) const { return FDir.filePath(AName); }
    QTemporaryDir FDir;
    std::unique_ptr<TApacheServer> FApache;
    QSet<QString> FBranches;
    int FCommits = 0;
};

// An OpenSSH server on a loopback port that lets the test's own user in with a key made for
// it, with what a client needs: the key, a known_hosts file that holds the server's key, and
// an agent holding the key.
class TSshServer {
public:
    TSshServer();
    ~TSshServer();
    TSshServer(const TSshServer&) = delete;
    TSshServer& operator=(const TSshServer&) = delete;

    int Porta() const { return FPorta; }
    QString Usuario() const;
    // The client's private key, without passphrase; its public key beside it (".pub").
    QString Chave() const { return Path(QStringLiteral("cliente")); }
    // A known_hosts file that holds the server's key; OutraChave, one that holds another key
    // for it.
    QString KnownHosts() const { return Path(QStringLiteral("known_hosts")); }
    QString OutraChave() const { return Path(QStringLiteral("known_hosts_outra")); }
    // The socket of an agent that holds the client's key, started on the first call.
    QString Agente();

private:
    QString Path(const QString& AName) const { return FDir.filePath(AName); }
    void Inicia();
    QTemporaryDir FDir;
    int FPorta = 0;
    std::unique_ptr<QProcess> FSshd;
    std::unique_ptr<QProcess> FAgente;
};

// A loopback TCP proxy to a port. Armed, it breaks off once the server has sent ABytes
// through it (all connections together): Corta closes both sides (a server that dies), Para
// passes nothing more and keeps the connections open (a server that stalls).
class TProxyFalho {
public:
    enum class TModo { Corta, Para };
    explicit TProxyFalho(int ADestino);
    ~TProxyFalho();
    TProxyFalho(const TProxyFalho&) = delete;
    TProxyFalho& operator=(const TProxyFalho&) = delete;
    int Porta() const { return FPorta; }
    // Breaks off after ABytes more from the server.
    void Arma(qint64 ABytes, TModo AModo);
    // Passes everything on the connections made from now on.
    void Desarma();

private:
    void Aceita();
    void Passa(int ACliente);
    int FDestino;
    std::atomic<qint64> FLimite {-1};
    std::atomic<TModo> FModo {TModo::Corta};
    int FEscuta = -1;
    int FPorta = 0;
    std::atomic<qint64> FPassados {0};
    std::atomic<bool> FParar {false};
    std::thread FAceitador;
    std::vector<std::thread> FConexoes;
};
