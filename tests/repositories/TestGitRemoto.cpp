// Git locations read through Git's own protocol: the remote's address, the settings, and the
// repository against a real server (git http-backend behind Apache) whose repositories the
// real git command makes.
#include "FakeBitbucket.h"
#include "GitServer.h"

#include "frame/UAmbiente.h"
#include "frame/UConsole.h"
#include "frame/UErros.h"
#include "repositories/UArtefatosRepositoryGIT.h"
#include "repositories/UArtefatosRepositoryGitRemoto.h"
#include "repositories/UEspelhoGit.h"
#include "repositories/UGitRemoto.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QLockFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using testing::HasSubstr;
using testing::Not;

namespace {

std::string S(const QString& AText)
{
    return AText.toStdString();
}

QString AbortText(const std::function<void()>& AWork)
{
    try {
        AWork();
    } catch (const EAbortError& e) {
        return e.Message();
    }
    ADD_FAILURE() << "no EAbortError";
    return {};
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

QByteArray Aleatorio(qsizetype ATamanho)
{
    QByteArray bytes(ATamanho, Qt::Uninitialized);
    QRandomGenerator gerador(26);
    for (char& byte : bytes)
        byte = static_cast<char>(gerador.bounded(256));
    return bytes;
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

// ---------------------------------------------------------------------------------------
// Against a real server

const QStringList C_FOLDERS
    = {u"packages"_s, u"procedures"_s, u"triggers"_s, u"views"_s, u"views/modelo"_s, u"listasBI"_s, u"java"_s};

QString Descriptor(const QString& ARemote, const QString& ABranch = u"develop"_s, const QString& APath = u"db"_s)
{
    return uR"j({"GIT": "ERP (develop)", 
 "remote": "%1", 
 "path": "%2", 
 "branch": "%3" 
})j"_s.arg(ARemote, APath, ABranch);
}

// The files of a version's tree under "db": every folder has a file, names differ in case,
// one name is in two folders, a sub-folder holds a file that is not listed, and a Java
// archive holds what would be a macro.
QMap<QString, QByteArray> Arvore(const QByteArray& APkgA = "create package PKG_A is -- %_VERSAO_%\n")
{
    return {
        {u"db/packages/PKG_A.pck"_s, APkgA},
        {u"db/packages/pkg_b.PCK"_s, "b\r\n"},
        {u"db/packages/build/INNER.pck"_s, "inner"},
        {u"db/procedures/PRC_X.prc"_s, "x"},
        {u"db/triggers/TRG_Y.trg"_s, "%_FILE_REVISION_%"},
        {u"db/views/DUP.sql"_s, "from views"},
        {u"db/views/modelo/VM.sql"_s, "vm"},
        {u"db/listasBI/DUP.sql"_s, "from listasBI"},
        {u"db/listasBI/L.pdc"_s, "%_VERSAO_%"},
        {u"db/java/lib.jar"_s, QByteArray("PK\x03\x04%_VERSAO_%\x00\xff", 14)},
        {u"README"_s, "outside"},
    };
}

class GitRemoteTest : public GitSettingsTest {
protected:
    static void SetUpTestSuite() { Servidor = new TGitServer(); }
    static void TearDownTestSuite()
    {
        delete Servidor;
        Servidor = nullptr;
    }

    std::unique_ptr<TArtefatosRepositoryGitRemoto> Repository(
        const QString& ADescriptor, const QString& ABranch = {}, const std::function<void(TGitSettings&)>& AAjuste = {})
    {
        TProjectRepositoryVariables variables;
        variables.BranchName = ABranch;
        auto repository = std::make_unique<TArtefatosRepositoryGitRemoto>(
            u"BRIM"_s, u"2.1.0"_s, DefaultRepoConfig(ADescriptor), variables);
        if (AAjuste) {
            TGitSettings settings = TGitSettings::Load();
            AAjuste(settings);
            repository->SetSettings(settings);
        }
        return repository;
    }

    // Checks out ANames into a new folder; the bytes written under each name, "-" for a name
    // not found.
    static QMap<QString, QByteArray> Checkout(TArtefatosRepository& ARepository, const QStringList& ANames)
    {
        const QTemporaryDir out;
        QMap<QString, QByteArray> files;
        for (QString name : ANames)
            files[name] = ARepository.CheckoutFile(out.path(), name) ? ReadFileBytes(QDir(out.path()).filePath(name))
                                                                     : QByteArray("-");
        return files;
    }

    // The folders in the mirrors' folder.
    QStringList Espelhos() const { return QDir(Cache()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    static TGitServer* Servidor;
};

TGitServer* GitRemoteTest::Servidor = nullptr;

const QStringList C_NOMES = {u"PKG_A.pck"_s, u"pkg_a.PCK"_s, u"PKG_B.pck"_s, u"PRC_X.prc"_s, u"TRG_Y.trg"_s,
    u"DUP.sql"_s, u"VM.sql"_s, u"L.pdc"_s, u"lib.jar"_s, u"INNER.pck"_s, u"README"_s, u"@PKG_A.pck;"_s};

TEST_F(GitRemoteTest, GivesTheFilesTheRestApiGivesForTheSameTree)
{
    Settings(u""_s);
    const QMap<QString, QByteArray> arvore = Arvore();
    const QString hash = Servidor->Commit(u"igual"_s, u"develop"_s, arvore);

    // The same tree as Bitbucket's API lists it: each folder's files in the tree's order.
    TFakeBitbucket api;
    const QString repo = RepoPath(u"halvorn"_s, u"igual"_s);
    api.AnswerJson(repo + u"/refs/branches/develop?fields=name,target.hash,target.date,target.message"_s,
        BranchHeadJson(u"develop"_s, hash));
    for (const QString& folder : C_FOLDERS) {
        QList<TFakeFile> files;
        QStringList subfolders;
        for (auto it = arvore.cbegin(); it != arvore.cend(); ++it) {
            const QString prefixo = u"db/"_s + folder + u'/';
            if (!it.key().startsWith(prefixo))
                continue;
            const QString resto = it.key().mid(prefixo.size());
            if (resto.contains(u'/'))
                subfolders << resto.section(u'/', 0, 0);
            else
                files << TFakeFile {resto, it.value()};
        }
        PublishFolder(api, repo + u"/src/"_s + hash + u"/db/"_s, folder, files, subfolders);
    }
    TProjectRepositoryConfig apiConfig
        = DefaultRepoConfig(uR"({"repository":"halvorn","project":"igual","path":"db","branch":"develop"})"_s);
    TArtefatosRepositoryGIT viaApi(u"BRIM"_s, u"2.1.0"_s, apiConfig, emptyRepoVar.Clear());
    TBitbucketSettings apiSettings;
    apiSettings.ApiBase = api.Base();
    viaApi.SetSettings(apiSettings);
    viaApi.InitRepository();

    const auto viaGit = Repository(Descriptor(Servidor->Url(u"igual"_s)));
    viaGit->InitRepository();

    const QMap<QString, QByteArray> esperado = Checkout(viaApi, C_NOMES);
    EXPECT_EQ(Checkout(*viaGit, C_NOMES), esperado);
    EXPECT_EQ(esperado.value(u"PKG_A.pck"_s), "create package PKG_A is -- '2.1.0'\n");
    EXPECT_EQ(esperado.value(u"lib.jar"_s), arvore.value(u"db/java/lib.jar"_s));
    EXPECT_EQ(esperado.value(u"INNER.pck"_s), "-");
    EXPECT_EQ(viaGit->ListaPacks().Count(), viaApi.ListaPacks().Count());

    // The version check looks files up without writing: both ways agree, and the mirror's
    // bytes need no download.
    for (const QString& nome : C_NOMES)
        EXPECT_EQ(viaGit->Localiza(nome).Encontrado, viaApi.Localiza(nome).Encontrado) << S(nome);
    EXPECT_FALSE(viaGit->Localiza(u"NENHUM.pck"_s).Encontrado);
    EXPECT_EQ(viaGit->LeSemBaixar(viaGit->Localiza(u"lib.jar"_s)), arvore.value(u"db/java/lib.jar"_s));
}

TEST_F(GitRemoteTest, LogsTheBranchHeadAndTheFilesAsTheApiDoesPlusOneFetchLine)
{
    Settings(u""_s);
    const QString hash = Servidor->Commit(u"log"_s, u"develop"_s, Arvore(), u"Primeira versão"_s);
    const TAcompanhamentoGravado console;
    const auto repository = Repository(Descriptor(Servidor->Url(u"log"_s)));
    repository->InitRepository();
    QString nome = u"pkg_a.PCK"_s;
    const QTemporaryDir out;
    ASSERT_TRUE(repository->CheckoutFile(out.path(), nome));
    EXPECT_EQ(S(nome), "pkg_a.PCK");
    EXPECT_TRUE(QFile::exists(QDir(out.path()).filePath(u"pkg_a.PCK"_s)));
    QString ausente = u"NADA.pck"_s;
    EXPECT_FALSE(repository->CheckoutFile(out.path(), ausente));

    const QStringList& linhas = console.Linhas();
    ASSERT_GE(linhas.size(), 8);
    EXPECT_EQ(S(linhas[0]), "RepoBranch:develop");
    EXPECT_EQ(S(linhas[1]),
        S(u"Inicialiando GIT with info:{\"GIT\":\"ERP (develop)\",\"remote\":\"%1\",\"path\":\"db\","
          "\"branch\":\"develop\"}"_s.arg(Servidor->Url(u"log"_s))));
    EXPECT_THAT(S(linhas[3]),
        testing::MatchesRegex("Git fetch @ " + S(Servidor->Url(u"log"_s))
            + " \\[develop\\]: [1-9][0-9]* objetos novos, [1-9][0-9]* bytes recebidos em [0-9]+ ms"));
    EXPECT_EQ(S(linhas[4]),
        S(u"  Got branch Info: \r\n{\"name\":\"develop\",\"target\":{\"date\":\"2023-11-14T19:14:20-03:00\","
          "\"hash\":\"%1\",\"message\":\"Primeira versão\\n\"}}"_s.arg(hash)));
    EXPECT_THAT(S(console.Texto), HasSubstr("  Checking ./packages\n"));
    EXPECT_THAT(S(console.Texto),
        HasSubstr(S(u"Procurando Arq. -> pkg_a.PCK  [found] pkg_a.PCK\n      (+)%1:db/packages/PKG_A.pck [ OK ]\n"
                    "Procurando Arq. -> NADA.pck  [!NOT FOUND!] \n"_s.arg(hash))));
}

TEST_F(GitRemoteTest, ASecondGenerationSeesTheBranchMovedAndOnlyWhatChangedIsFetched)
{
    Settings(u""_s);
    Servidor->Commit(u"move"_s, u"develop"_s, Arvore("versão 1"));
    const auto primeira = Repository(Descriptor(Servidor->Url(u"move"_s)));
    primeira->InitRepository();
    EXPECT_EQ(Checkout(*primeira, {u"PKG_A.pck"_s}).value(u"PKG_A.pck"_s), "versão 1");
    primeira->CloseRepository();

    Servidor->Commit(u"move"_s, u"develop"_s, {{u"db/packages/PKG_A.pck"_s, "versão 2"}});
    const TAcompanhamentoGravado console;
    const auto segunda = Repository(Descriptor(Servidor->Url(u"move"_s)));
    segunda->InitRepository();
    EXPECT_EQ(Checkout(*segunda, {u"PKG_A.pck"_s}).value(u"PKG_A.pck"_s), "versão 2");
    // A commit, its root tree, the "db" and "packages" trees and the file.
    EXPECT_THAT(S(console.Texto), HasSubstr(" [develop]: 5 objetos novos"));
    segunda->CloseRepository();

    const TAcompanhamentoGravado semMudanca;
    const auto terceira = Repository(Descriptor(Servidor->Url(u"move"_s)));
    terceira->InitRepository();
    EXPECT_THAT(S(semMudanca.Texto), HasSubstr(" [develop]: 0 objetos novos"));
    EXPECT_EQ(Espelhos().size(), 1);
}

TEST_F(GitRemoteTest, ABranchOrFolderTheRemoteDoesNotHaveEndsTheRun)
{
    Settings(u""_s);
    Servidor->Commit(u"falta"_s, u"develop"_s, {{u"db/packages/A.pck"_s, "a"}});
    EXPECT_THAT(
        S(AbortText([&] { Repository(Descriptor(Servidor->Url(u"falta"_s), u"release"_s))->InitRepository(); })),
        HasSubstr(S(u"O branch [release] não existe em [%1]."_s.arg(Servidor->Url(u"falta"_s)))));
    EXPECT_THAT(S(AbortText([&] { Repository(Descriptor(Servidor->Url(u"falta"_s)))->InitRepository(); })),
        HasSubstr("A pasta [db/procedures] não existe no commit"));
    EXPECT_THAT(S(AbortText([&] { Repository(Descriptor(Servidor->Url(u"nenhum"_s)))->InitRepository(); })),
        HasSubstr("Repositório Git não encontrado (HTTP 404)"));
    EXPECT_THAT(S(AbortText([&] { Repository(Descriptor(Servidor->Url(u"falta"_s), u"a..b"_s))->InitRepository(); })),
        HasSubstr("Nome de branch Git inválido: [a..b]"));
}

TEST_F(GitRemoteTest, TheImposedBranchReplacesTheDescriptorsOne)
{
    Settings(u""_s);
    Servidor->Commit(u"imposto"_s, u"develop"_s, Arvore("develop"));
    Servidor->Commit(u"imposto"_s, u"release/2.1"_s, {{u"db/packages/PKG_A.pck"_s, "release"}});
    const TAcompanhamentoGravado console;
    const auto repository = Repository(Descriptor(Servidor->Url(u"imposto"_s)), u"release/2.1"_s);
    repository->InitRepository();
    EXPECT_EQ(S(console.Linhas().value(0)), "RepoBranch:release/2.1");
    EXPECT_EQ(Checkout(*repository, {u"PKG_A.pck"_s}).value(u"PKG_A.pck"_s), "release");
}

TEST_F(GitRemoteTest, ARemoteThatDiesOrStallsMidFetchLeavesTheMirrorAsItWas)
{
    Settings(u"[GIT]\nFetchStallTimeout=1\n"_s);
    Servidor->Commit(u"cai"_s, u"develop"_s, Arvore("versão 1"));
    TProxyFalho proxy(Servidor->Porta());
    const QString url = u"http://127.0.0.1:%1/git/cai.git"_s.arg(proxy.Porta());
    Repository(Descriptor(url))->InitRepository();
    const QString pack = QDir(Cache()).filePath(Espelhos().value(0) + u"/objects/pack"_s);
    const QStringList packs = QDir(pack).entryList(QDir::Files);

    // A large file that does not compress, so that the pack is well under way when the
    // server goes.
    Servidor->Commit(u"cai"_s, u"develop"_s, {{u"db/packages/PKG_A.pck"_s, Aleatorio(300000)}});
    proxy.Arma(20000, TProxyFalho::TModo::Corta);
    EXPECT_THAT(S(AbortText([&] { Repository(Descriptor(url))->InitRepository(); })),
        HasSubstr(S(u"A conexão com o servidor Git [http://127.0.0.1:%1/git/cai.git/git-upload-pack] caiu"_s.arg(
            proxy.Porta()))));
    EXPECT_EQ(QDir(pack).entryList(QDir::Files), packs);

    proxy.Arma(20000, TProxyFalho::TModo::Para);
    EXPECT_THAT(S(AbortText([&] { Repository(Descriptor(url))->InitRepository(); })), HasSubstr("caiu"));
    EXPECT_EQ(QDir(pack).entryList(QDir::Files), packs);

    // The mirror still holds the first commit, and the next fetch brings the new one.
    proxy.Desarma();
    const auto depois = Repository(Descriptor(url));
    depois->InitRepository();
    EXPECT_EQ(Checkout(*depois, {u"PKG_A.pck"_s}).value(u"PKG_A.pck"_s), Aleatorio(300000));
    EXPECT_EQ(Espelhos().size(), 1);
}

TEST_F(GitRemoteTest, AFetchPastMaxFetchBytesStopsAndBringsNothing)
{
    Settings(u"[GIT]\nMaxFetchBytes=50000\n"_s);
    Servidor->Commit(u"grande"_s, u"develop"_s, Arvore(Aleatorio(300000)));
    EXPECT_THAT(S(AbortText([&] { Repository(Descriptor(Servidor->Url(u"grande"_s)))->InitRepository(); })),
        HasSubstr(S(u"A busca em [%1] passou do limite de 50000 bytes (GIT/MaxFetchBytes)."_s.arg(
            Servidor->Url(u"grande"_s)))));
    EXPECT_TRUE(
        QDir(QDir(Cache()).filePath(Espelhos().value(0) + u"/objects/pack"_s)).entryList(QDir::Files).isEmpty());
}

// Takes from this thread the power of root to read and write past a file's permissions.
class TSemSobrepor {
public:
    TSemSobrepor()
    {
        syscall(SYS_capget, &FCabecalho, FSalvo);
        __user_cap_data_struct dados[2] = {FSalvo[0], FSalvo[1]};
        dados[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &FCabecalho, dados);
    }
    ~TSemSobrepor() { syscall(SYS_capset, &FCabecalho, FSalvo); }

private:
    __user_cap_header_struct FCabecalho {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSalvo[2] {};
};

TEST_F(GitRemoteTest, AnUnreadableOrDamagedMirrorIsSetAsideAndFetchedAgain)
{
    Settings(u""_s);
    Servidor->Commit(u"dano"_s, u"develop"_s, Arvore("certo"));
    Repository(Descriptor(Servidor->Url(u"dano"_s)))->InitRepository();
    const QString espelho = QDir(Cache()).filePath(Espelhos().value(0));

    // Unreadable.
    QFile::setPermissions(espelho, QFileDevice::Permissions());
    {
        const TSemSobrepor semSobrepor;
        const TAcompanhamentoGravado console;
        const auto repository = Repository(Descriptor(Servidor->Url(u"dano"_s)));
        repository->InitRepository();
        EXPECT_EQ(Checkout(*repository, {u"PKG_A.pck"_s}).value(u"PKG_A.pck"_s), "certo");
        EXPECT_THAT(S(console.Texto), HasSubstr("Espelho Git danificado ("));
        EXPECT_THAT(S(console.Texto), HasSubstr(S(u"posto de lado em "_s + espelho + u".danificado-"_s)));
    }
    for (const QString& deLado : QDir(Cache()).entryList({u"*.danificado-*"_s}, QDir::Dirs))
        QFile::setPermissions(
            QDir(Cache()).filePath(deLado), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Damaged: every object file and the branch garbled.
    WriteFile(espelho + u"/refs/heads/develop"_s, "garbage\n");
    QDirIterator it(espelho + u"/objects"_s, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString arquivo = it.next();
        QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        WriteFile(arquivo, QByteArray(static_cast<qsizetype>(QFileInfo(arquivo).size()), 'x'));
    }
    const TAcompanhamentoGravado console;
    const auto repository = Repository(Descriptor(Servidor->Url(u"dano"_s)));
    repository->InitRepository();
    EXPECT_EQ(Checkout(*repository, {u"PKG_A.pck"_s}).value(u"PKG_A.pck"_s), "certo");
    EXPECT_THAT(S(console.Texto), HasSubstr("Espelho Git danificado ("));
    EXPECT_EQ(QDir(Cache()).entryList({u"*.danificado-*"_s}, QDir::Dirs).size(), 2);
}

TEST_F(GitRemoteTest, TheMirrorIsHeldFromTheFetchUntilTheRepositoryCloses)
{
    Settings(u""_s);
    Servidor->Commit(u"trava"_s, u"develop"_s, Arvore());
    const auto repository = Repository(Descriptor(Servidor->Url(u"trava"_s)));
    repository->InitRepository();
    QLockFile outra(QDir(Cache()).filePath(Espelhos().value(0)) + u".lock"_s);
    EXPECT_FALSE(outra.tryLock(0));
    repository->CloseRepository();
    EXPECT_TRUE(outra.tryLock(0));
}

TEST_F(GitRemoteTest, ALoginComesFromTheServersSectionAndIsNeverShown)
{
    Servidor->Commit(u"privado"_s, u"develop"_s, Arvore("privado"));
    const QString url = Servidor->Url(u"privado"_s, true);
    Settings(u""_s);
    EXPECT_THAT(S(AbortText([&] { Repository(Descriptor(url))->InitRepository(); })),
        HasSubstr("O servidor Git recusou o acesso (HTTP 401) a ["));

    Settings(u"[GIT 127.0.0.1]\nUser=%1\nToken=%2\n"_s.arg(
        QString::fromLatin1(TGitServer::C_USUARIO), QString::fromLatin1(TGitServer::C_SENHA)));
    const TAcompanhamentoGravado console;
    const auto repository = Repository(Descriptor(url));
    repository->InitRepository();
    EXPECT_EQ(Checkout(*repository, {u"PKG_A.pck"_s}).value(u"PKG_A.pck"_s), "privado");
    EXPECT_THAT(S(console.Texto), Not(HasSubstr(TGitServer::C_SENHA)));
    EXPECT_THAT(S(console.Texto),
        Not(HasSubstr(
            S(QString::fromLatin1((QByteArray(TGitServer::C_USUARIO) + ':' + TGitServer::C_SENHA).toBase64())))));
}

TEST_F(GitRemoteTest, TransportGitReadsABitbucketDescriptorAtItsPublishedAddressWithTheApiCredential)
{
    Servidor->Commit(u"halvorn/brim-db"_s, u"develop"_s, Arvore("bitbucket"));
    const QByteArray credencial = (QByteArray(TGitServer::C_USUARIO) + ':' + TGitServer::C_SENHA).toBase64();
    Settings(u"[GIT]\nTransport=git\nRemoteBase=http://127.0.0.1:%1/privado\nCredential=%2\n"_s.arg(
        QString::number(Servidor->Porta()), QString::fromLatin1(credencial)));
    const TProjectRepositoryConfig config
        = DefaultRepoConfig(uR"({"repository":"halvorn","project":"brim-db","path":"db","branch":"develop"})"_s);
    const TRepositoryPtr repository
        = TArtefatosRepositoryFactory::GetRepository(config, u"BRIM"_s, u"2.1.0"_s, emptyRepoVar.Clear(), true);
    ASSERT_NE(dynamic_cast<TArtefatosRepositoryGitRemoto*>(repository.get()), nullptr);
    EXPECT_EQ(Checkout(*repository, {u"PKG_A.pck"_s}).value(u"PKG_A.pck"_s), "bitbucket");
    const QStringList pedidos = Servidor->AccessLogFrom(0, 2);
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_EQ(S(pedidos[0]),
        S(u"GET /privado/halvorn/brim-db.git/info/refs?service=git-upload-pack HTTP/1.1|Basic "_s
            + QString::fromLatin1(credencial) + u"|200"_s));
    EXPECT_THAT(S(pedidos[1]), HasSubstr("POST /privado/halvorn/brim-db.git/git-upload-pack HTTP/1.1|Basic "));
}

TEST_F(GitRemoteTest, TheBranchListIsEveryBranchOfTheRemoteByName)
{
    Settings(u""_s);
    const QString develop = Servidor->Commit(u"ramos"_s, u"develop"_s, Arvore(), u"base"_s);
    const QString release = Servidor->Commit(u"ramos"_s, u"release/2.1"_s, {{u"x"_s, "1"}}, u"Release 2.1\n\ncorpo"_s);
    Servidor->Commit(u"ramos"_s, u"feature/velha"_s, {{u"y"_s, "1"}});
    auto repository = Repository(Descriptor(Servidor->Url(u"ramos"_s)));
    const auto nomes = [&] {
        QStringList lista;
        for (const auto& branch : repository->GetBranchesList())
            lista << branch->name;
        return lista;
    };
    EXPECT_EQ(nomes(), (QStringList {u"develop"_s, u"feature/velha"_s, u"release/2.1"_s}));

    Servidor->ApagaBranch(u"ramos"_s, u"feature/velha"_s);
    const TBitbucketBranchList branches = repository->GetBranchesList();
    ASSERT_EQ(branches.size(), 2u);
    EXPECT_EQ(S(branches[0]->name), "develop");
    EXPECT_EQ(S(branches[0]->target_hash), S(develop));
    EXPECT_EQ(S(branches[1]->name), "release/2.1");
    EXPECT_EQ(S(branches[1]->target_hash), S(release));
    EXPECT_EQ(S(branches[1]->target_message), "Release 2.1\n\ncorpo\n");
    EXPECT_EQ(S(branches[1]->target_date), "2023-11-14T19:15:20-03:00");
}

// The real executable: -GETVERSAO at the descriptor's branch, -GETVERSAO_LB at the branch of
// the command line; libgit2 is mapped by a run that reads a Git remote.
TEST_F(GitRemoteTest, TheConsoleGeneratesFromTheRemote)
{
    Servidor->Commit(u"console"_s, u"develop"_s, Arvore("-- %_VERSAO_%\r\n"));
    Servidor->Commit(u"console"_s, u"release/3.0"_s, {{u"db/packages/PKG_A.pck"_s, "release 3.0"}});
    TTestCatalogue catalogue;
    catalogue.AddProject(u"BRIM"_s);
    catalogue.AddVersion(u"BRIM"_s, u"3.0.1"_s);
    catalogue.AddScript(u"BRIM"_s, u"3.0.1"_s, 3, 4, 1, u"PKG_A.pck"_s);
    catalogue.AddScript(u"BRIM"_s, u"3.0.1"_s, 3, 4, 2, u"lib.jar"_s);
    catalogue.SetProjectLocation(u"BRIM"_s, {{u"CTRUN"_s, Descriptor(Servidor->Url(u"console"_s))}});
    TExeSandbox sandbox;
    sandbox.WriteSettings(u"[SESSAO]\nLogonDatabase=%1\n"_s.arg(catalogue.File()));
    const QTemporaryDir out;
    const QString cache = u"XDG_CACHE_HOME="_s + QDir(out.path()).filePath(u"cache"_s);

    const TExeSandbox::TResult versao = sandbox.Run(
        {u"-GETVERSAO"_s, u"BRIM"_s, u"3.0.1"_s, QDir(out.path()).filePath(u"v"_s)}, {cache, u"LD_DEBUG=files"_s});
    ASSERT_EQ(versao.ExitCode, 0) << S(versao.Out);
    EXPECT_EQ(ReadFileBytes(QDir(out.path()).filePath(u"v/PKG_A.pck"_s)), "-- '3.0.1'\r\n");
    EXPECT_EQ(ReadFileBytes(QDir(out.path()).filePath(u"v/lib.jar"_s)), Arvore().value(u"db/java/lib.jar"_s));
    EXPECT_THAT(S(versao.Out), HasSubstr(S(u"Git fetch @ %1 [develop]: "_s.arg(Servidor->Url(u"console"_s)))));
    EXPECT_THAT(S(versao.Err), HasSubstr("libgit2.so.1.5"));

    const TExeSandbox::TResult liquibase = sandbox.Run(
        {u"-GETVERSAO_LB"_s, u"BRIM"_s, u"3.0.1"_s, QDir(out.path()).filePath(u"lb"_s), u"release/3.0"_s}, {cache});
    ASSERT_EQ(liquibase.ExitCode, 0) << S(liquibase.Out);
    EXPECT_THAT(S(liquibase.Out), HasSubstr("RepoBranch:release/3.0\n"));
    EXPECT_TRUE(QFile::exists(QDir(out.path()).filePath(u"lb/Script_3.0.1.xml"_s)));
    EXPECT_TRUE(ReadFileBytes(QDir(out.path()).filePath(u"lb/PKG_A.pck"_s)).startsWith("release 3.0"));
}

// ---------------------------------------------------------------------------------------
// Over SSH

class GitSshTest : public GitRemoteTest {
protected:
    static void SetUpTestSuite()
    {
        GitRemoteTest::SetUpTestSuite();
        Ssh = new TSshServer();
    }
    static void TearDownTestSuite()
    {
        delete Ssh;
        Ssh = nullptr;
        GitRemoteTest::TearDownTestSuite();
    }
    static QString Remote(const QString& ARepo, int APorta = 0)
    {
        return u"ssh://%1@127.0.0.1:%2%3"_s.arg(
            Ssh->Usuario(), QString::number(APorta ? APorta : Ssh->Porta()), Servidor->Bare(ARepo));
    }
    static TSshServer* Ssh;
};

TSshServer* GitSshTest::Ssh = nullptr;

TEST_F(GitSshTest, FetchesWithAKeyFileOrTheAgentFromAServerKnownHostsHolds)
{
    Servidor->Commit(u"ssh"_s, u"develop"_s, Arvore("por ssh"));
    Settings(u"[GIT]\nSshKnownHosts=%1\n[GIT 127.0.0.1]\nSshKey=%2\n"_s.arg(Ssh->KnownHosts(), Ssh->Chave()));
    const auto comChave = Repository(Descriptor(Remote(u"ssh"_s)));
    comChave->InitRepository();
    EXPECT_EQ(Checkout(*comChave, {u"PKG_A.pck"_s}).value(u"PKG_A.pck"_s), "por ssh");
    comChave->CloseRepository();

    Servidor->Commit(u"ssh"_s, u"develop"_s, {{u"db/packages/PKG_A.pck"_s, "pelo agente"}});
    Settings(u"[GIT]\nSshKnownHosts=%1\n"_s.arg(Ssh->KnownHosts()));
    const QByteArray antes = qgetenv("SSH_AUTH_SOCK");
    qputenv("SSH_AUTH_SOCK", Ssh->Agente().toLocal8Bit());
    const auto peloAgente = Repository(Descriptor(Remote(u"ssh"_s)));
    peloAgente->InitRepository();
    EXPECT_EQ(Checkout(*peloAgente, {u"PKG_A.pck"_s}).value(u"PKG_A.pck"_s), "pelo agente");
    qputenv("SSH_AUTH_SOCK", antes);
}

TEST_F(GitSshTest, AServerNotInKnownHostsOrWithAnotherKeyIsRefused)
{
    Servidor->Commit(u"host"_s, u"develop"_s, Arvore());
    const QString vazio = QDir(Exe.path()).filePath(u"known_hosts_vazio"_s);
    WriteFile(vazio, "");
    Settings(u"[GIT]\nSshKnownHosts=%1\n[GIT 127.0.0.1]\nSshKey=%2\n"_s.arg(vazio, Ssh->Chave()));
    EXPECT_THAT(S(AbortText([&] { Repository(Descriptor(Remote(u"host"_s)))->InitRepository(); })),
        HasSubstr(S(u"O servidor SSH [127.0.0.1:%1] não está em %2 (GIT/SshKnownHosts)"_s.arg(
            QString::number(Ssh->Porta()), vazio))));

    Settings(u"[GIT]\nSshKnownHosts=%1\n[GIT 127.0.0.1]\nSshKey=%2\n"_s.arg(Ssh->OutraChave(), Ssh->Chave()));
    EXPECT_THAT(S(AbortText([&] { Repository(Descriptor(Remote(u"host"_s)))->InitRepository(); })),
        HasSubstr(S(u"A chave do servidor SSH [127.0.0.1:%1] não é a que"_s.arg(QString::number(Ssh->Porta())))));
}

TEST_F(GitSshTest, AStalledSshServerEndsTheFetch)
{
    Servidor->Commit(u"parado"_s, u"develop"_s, Arvore());
    TProxyFalho proxy(Ssh->Porta());
    proxy.Arma(0, TProxyFalho::TModo::Para);
    Settings(u"[GIT]\nFetchStallTimeout=1\n[GIT 127.0.0.1]\nSshKey=%1\n"_s.arg(Ssh->Chave()));
    EXPECT_THAT(S(AbortText([&] { Repository(Descriptor(Remote(u"parado"_s, proxy.Porta())))->InitRepository(); })),
        HasSubstr(S(u"[127.0.0.1:%1]"_s.arg(QString::number(proxy.Porta())))));
}

} // namespace
