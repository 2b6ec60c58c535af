// Git locations read through Git's own protocol: the remote's address and the settings.
#include "frame/UAmbiente.h"
#include "frame/UErros.h"
#include "repositories/UGitRemoto.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using testing::HasSubstr;
using testing::Not;

namespace {

std::string S(const QString& AText)
{
    return AText.toStdString();
}

QString ErrorText(const std::function<void()>& AWork)
{
    try {
        AWork();
    } catch (const EBrimlowError& e) {
        return e.Message();
    }
    ADD_FAILURE() << "no EBrimlowError";
    return {};
}

// ---------------------------------------------------------------------------------------
// Addresses and settings

struct TEnderecoCaso {
    const char* Texto;
    TRemotoGit::TTipo Tipo;
    const char* Host;
    int Porta;
    const char* Usuario;
    const char* Caminho;
    const char* Endereco;
};

TEST(GitRemoteAddress, ReadsEveryFormInOneCanonicalForm)
{
    using T = TRemotoGit::TTipo;
    const TEnderecoCaso casos[] = {
        {"https://GitLab.Example.com/db/tessmar.git", T::Https, "gitlab.example.com", 443, "", "/db/tessmar.git",
            "https://gitlab.example.com/db/tessmar.git"},
        {"HTTPS://host:8443/a%20b/r.git/", T::Https, "host", 8443, "", "/a%20b/r.git/",
            "https://host:8443/a%20b/r.git/"},
        {"http://127.0.0.1:8080/git/r.git", T::Http, "127.0.0.1", 8080, "", "/git/r.git",
            "http://127.0.0.1:8080/git/r.git"},
        {"http://localhost/r.git", T::Http, "localhost", 80, "", "/r.git", "http://localhost/r.git"},
        {"ssh://git@Bitbucket.org/halvorn/brim-db.git", T::Ssh, "bitbucket.org", 22, "git", "/halvorn/brim-db.git",
            "ssh://git@bitbucket.org/halvorn/brim-db.git"},
        {"ssh://host:2222/~dev/r.git", T::Ssh, "host", 2222, "", "~dev/r.git", "ssh://host:2222/~dev/r.git"},
        {"git@github.com:org/repo.git", T::Ssh, "github.com", 22, "git", "org/repo.git", "git@github.com:org/repo.git"},
        {"  srv.local:/srv/git/r.git ", T::Ssh, "srv.local", 22, "", "/srv/git/r.git", "srv.local:/srv/git/r.git"},
    };
    for (const TEnderecoCaso& caso : casos) {
        SCOPED_TRACE(caso.Texto);
        const TRemotoGit remoto = LeRemoto(QString::fromUtf8(caso.Texto));
        EXPECT_EQ(remoto.Tipo, caso.Tipo);
        EXPECT_EQ(S(remoto.Host), caso.Host);
        EXPECT_EQ(remoto.Porta, caso.Porta);
        EXPECT_EQ(S(remoto.Usuario), caso.Usuario);
        EXPECT_EQ(S(remoto.Caminho), caso.Caminho);
        EXPECT_EQ(S(remoto.Endereco), caso.Endereco);
    }
}

TEST(GitRemoteAddress, RefusesWhatCouldLeakACredentialOrReachAnotherKindOfServer)
{
    const std::pair<const char*, const char*> casos[] = {
        {"http://git.example.com/r.git", "http só para um servidor desta máquina"},
        {"https://user:segredo@host/r.git", "não pode conter usuário ou senha; use a seção [GIT host]"},
        {"https://user@host/r.git", "não pode conter usuário ou senha"},
        {"ssh://git:segredo@host/r.git", "não pode conter usuário ou senha"},
        {"git://host/r.git", "Use https://, ssh://"},
        {"file:///srv/r.git", "Use https://, ssh://"},
        {"https://host/r.git?x=1", "\"?\" nem \"#\""},
        {"https://host", "Falta o caminho"},
        {"https:///r.git", "não tem servidor"},
        {"C:\\repos\\r", "Use https://, ssh://"},
        {"/srv/git/r.git", "Use https://, ssh://"},
        {"https://host/r.git\nHost: x", "caracteres de controle"},
    };
    for (const auto& [texto, motivo] : casos) {
        SCOPED_TRACE(texto);
        const QString mensagem = ErrorText([&] { LeRemoto(QString::fromUtf8(texto)); });
        EXPECT_THAT(S(mensagem), HasSubstr(motivo));
        EXPECT_THAT(S(mensagem), Not(HasSubstr("segredo")));
    }
}

// Settings written beside a stand-in executable, and the user's cache in a folder of the test.
class GitSettingsTest : public testing::Test {
protected:
    GitSettingsTest()
    {
        SetExecutableFolder(Exe.path());
        FCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QDir(Exe.path()).filePath(u"cache"_s).toLocal8Bit());
    }
    ~GitSettingsTest() override
    {
        SetExecutableFolder({});
        qputenv("XDG_CACHE_HOME", FCache);
    }
    void Settings(const QString& AIni) { WriteFile(QDir(Exe.path()).filePath(u"Brimlow.ini"_s), AIni.toUtf8()); }
    QString Cache() const { return QDir(Exe.path()).filePath(u"cache/brimlow/git"_s); }
    QTemporaryDir Exe;

private:
    QByteArray FCache;
};

TEST_F(GitSettingsTest, DefaultsAndRangesOfTheSettings)
{
    Settings(u""_s);
    const TGitSettings padrao = TGitSettings::Load();
    EXPECT_FALSE(padrao.TransportGit);
    EXPECT_EQ(S(padrao.RemoteBase), "https://bitbucket.org");
    EXPECT_EQ(padrao.ConnectTimeout, 30);
    EXPECT_EQ(padrao.StallTimeout, 60);
    EXPECT_EQ(padrao.MaxFetchBytes, 2LL * 1024 * 1024 * 1024);
    EXPECT_EQ(S(padrao.PastaEspelhos), S(Cache()));

    Settings(u"[GIT]\nTransport=Git\nFetchConnectTimeout=300\nFetchStallTimeout=3600\nMaxFetchBytes=1099511627776\n"_s);
    const TGitSettings maximos = TGitSettings::Load();
    EXPECT_TRUE(maximos.TransportGit);
    EXPECT_EQ(maximos.ConnectTimeout, 300);
    EXPECT_EQ(maximos.StallTimeout, 3600);
    EXPECT_EQ(maximos.MaxFetchBytes, 1099511627776LL);

    const std::pair<const char*, const char*> erros[] = {
        {"[GIT]\nTransport=svn\n", "GIT/Transport = [svn]; use api ou git"},
        {"[GIT]\nFetchStallTimeout=3601\n", "GIT/FetchStallTimeout = [3601]; use um número inteiro de 1 a 3600"},
        {"[GIT]\nFetchConnectTimeout=0\n", "GIT/FetchConnectTimeout = [0]"},
        {"[GIT]\nMaxFetchBytes=1099511627777\n", "de 1 a 1099511627776"},
    };
    for (const auto& [ini, mensagem] : erros) {
        SCOPED_TRACE(ini);
        Settings(QString::fromUtf8(ini));
        EXPECT_THAT(S(ErrorText([] { TGitSettings::Load(); })), HasSubstr(mensagem));
    }
}

TEST_F(GitSettingsTest, TheDescriptorsRemoteWinsAndTransportGitAsksBitbucketsAddress)
{
    const QJsonObject bitbucket = QJsonDocument::fromJson(R"({"repository":"halvorn","project":"brim-db"})").object();
    const QJsonObject remoto = QJsonDocument::fromJson(R"({"Remote":"git@host:r.git","project":"x"})").object();
    TGitSettings api;
    TGitSettings git;
    git.TransportGit = true;
    git.RemoteBase = u"https://bitbucket.org/"_s;

    EXPECT_EQ(RemotoDoDescritor(bitbucket, api), std::nullopt);
    EXPECT_EQ(S(RemotoDoDescritor(bitbucket, git).value_or(u"-"_s)), "https://bitbucket.org/halvorn/brim-db.git");
    EXPECT_EQ(S(RemotoDoDescritor(remoto, api).value_or(u"-"_s)), "git@host:r.git");
    const QJsonObject torto = QJsonDocument::fromJson(R"({"repository":"../x","project":"brim-db"})").object();
    EXPECT_THAT(S(ErrorText([&] { RemotoDoDescritor(torto, git); })),
        HasSubstr("\"repository\" = [../x] não pode fazer parte de um endereço"));
}

TEST_F(GitSettingsTest, CredentialsGoOnlyToTheirServer)
{
    Settings(u"[GIT]\nCredential=YXBpOmNyZWQ=\nRemoteBase=https://bitbucket.org\n"
             "[GIT gitlab.example.com]\nUser=oauth2\nToken=glpat-123\n"
             "[GIT ssh.example.com]\nSshKey=~/.ssh/deploy\n"_s);
    const TGitSettings settings = TGitSettings::Load();
    EXPECT_EQ(LeCredenciais(LeRemoto(u"https://gitlab.example.com/db/r.git"_s), settings).Basic,
        QByteArray("oauth2:glpat-123").toBase64());
    EXPECT_EQ(LeCredenciais(LeRemoto(u"https://bitbucket.org/halvorn/r.git"_s), settings).Basic, "YXBpOmNyZWQ=");
    EXPECT_TRUE(LeCredenciais(LeRemoto(u"https://other.example.com/r.git"_s), settings).Basic.isEmpty());
    const TCredenciaisGit ssh = LeCredenciais(LeRemoto(u"ssh.example.com:r.git"_s), settings);
    EXPECT_EQ(S(ssh.UsuarioSsh), "git");
    EXPECT_EQ(S(ssh.SshKey), S(QDir::home().filePath(u".ssh/deploy"_s)));
    EXPECT_TRUE(ssh.Basic.isEmpty());
}

} // namespace
