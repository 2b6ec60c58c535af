#pragma once
// A Git remote as a location names it, and the settings of Git's own protocol: which way a
// Bitbucket location is read, the limits of a fetch, and the credentials of each server.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The address of a Git remote.
struct TRemotoGit {
    enum class TTipo { Http, Https, Ssh };
    TTipo Tipo = TTipo::Https;
    // In lower case.
    QString Host;
    // The scheme's port when none is written.
    int Porta = 443;
    // SSH only: the login the address names, empty when it names none.
    QString Usuario;
    // HTTP: the path of the repository; SSH: the path git-upload-pack is given.
    QString Caminho;
    // The address in one form (scheme and host in lower case, no default port): what the log
    // shows and what names the mirror.
    QString Endereco;
    bool IsSsh() const { return Tipo == TTipo::Ssh; }
};

// Reads an address: https://..., http://... to a server on this machine only, ssh://... or
// the scp form [user@]host:path. Raises EBrimlowError naming the address and what is wrong:
// another scheme, http to another machine, a password or token written in it, no host or no
// path.
TRemotoGit LeRemoto(const QString& AEndereco);

// Section "GIT" of the settings file, as far as Git's own protocol goes.
struct TGitSettings {
    // "Transport": git reads Bitbucket descriptors without "remote" through Git's protocol,
    // api (the default) through the REST API.
    bool TransportGit = false;
    // "RemoteBase": where Bitbucket publishes its repositories for Git.
    QString RemoteBase = QStringLiteral("https://bitbucket.org");
    // "FetchConnectTimeout": seconds to connect to a remote, 1 to C_MAX_CONNECT.
    long ConnectTimeout = 30;
    // "FetchStallTimeout": seconds a fetch may go without a byte, 1 to C_MAX_STALL.
    long StallTimeout = 60;
    // "MaxFetchBytes": bytes one fetch may bring from the server, 1 to C_MAX_FETCH.
    qint64 MaxFetchBytes = 2LL * 1024 * 1024 * 1024;
    // "CABundle", shared with the API: a CA file besides the system's.
    QString CABundle;
    // "SshKnownHosts": the host keys SSH servers are checked against; ~/.ssh/known_hosts by
    // default.
    QString KnownHosts;
    // The folder of the mirrors: "brimlow/git" in the user's cache folder ($XDG_CACHE_HOME,
    // else ~/.cache).
    QString PastaEspelhos;

    static constexpr long C_MAX_CONNECT = 300;
    static constexpr long C_MAX_STALL = 3600;
    static constexpr qint64 C_MAX_FETCH = 1024LL * 1024 * 1024 * 1024;

    // The settings file's values. Raises EBrimlowError naming the key for a Transport other
    // than api or git and for a number out of its range.
    static TGitSettings Load();
};

// What is sent to one server: section "GIT <host>" of the settings file ("User", "Token",
// "SshKey", "SshPassphrase"). Never logged, never shown.
struct TCredenciaisGit {
    // HTTPS: the text after "Basic " (user and token); empty sends no Authorization header.
    QByteArray Basic;
    // SSH: the login when the address names none ("git" by default), and the private key file
    // with its passphrase; no key file means the SSH agent.
    QString UsuarioSsh;
    QString SshKey;
    QString SshPassphrase;
};
// The credentials for ARemoto. Over HTTPS, the server of RemoteBase with no User or Token of
// its own takes the API's Credential, so that one credential serves both ways to Bitbucket.
// Raises EBrimlowError, without showing it, for a user or token holding a control character.
TCredenciaisGit LeCredenciais(const TRemotoGit& ARemoto, const TGitSettings& ASettings);

// The remote address a Git descriptor names: its "remote" member; else, with Transport=git,
// the address Bitbucket publishes for its "repository" and "project"; none for the REST API.
// Raises EBrimlowError for a "remote" that is not text and for a workspace or slug that
// could not be part of an address.
std::optional<QString> RemotoDoDescritor(const QJsonObject& ADescriptor, const TGitSettings& ASettings);
// True when ADescriptor has a "remote" member (names matched without regard to case).
bool TemRemoto(const QJsonObject& ADescriptor);
