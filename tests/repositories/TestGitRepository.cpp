// The Git repository against a server that answers as Bitbucket Cloud does.
#include "FakeBitbucket.h"

#include "frame/UConsole.h"
#include "frame/UErros.h"
#include "repositories/UArtefatosRepositoryGIT.h"
#include "repositories/UHttpClient.h"
#include "repositories/UJsonTools.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

const QString C_HASH = u"710db79a7c1e7df337312e4e65ec1b57710672ea"_s;
const QString C_HEAD_FIELDS = u"?fields=name,target.hash,target.date,target.message"_s;
const QString C_CREDENTIAL = u"dXNlcjpzZWNyZXQtYXBwLXBhc3N3b3JkLWZvci10ZXN0aW5nLW9ubHk="_s;

std::string S(const QString& AText)
{
    return AText.toStdString();
}

QString Descriptor(const QString& ABranch, const QString& APath = u"db"_s)
{
    return uR"j({"GIT": "ERP (develop)", 
 "project": "brim-db", 
 "repository": "halvorn", 
 "path": "%1", 
 "branch": "%2" 
})j"_s.arg(APath, ABranch);
}

const QStringList C_FOLDERS
    = {u"packages"_s, u"procedures"_s, u"triggers"_s, u"views"_s, u"views/modelo"_s, u"listasBI"_s, u"java"_s};

class GitRepository : public testing::Test {
protected:
    // A repository at "halvorn/brim-db" whose branch develop points at C_HASH, with the
    // seven folders under "db" (PACKS given here, the others empty).
    void Publish(const QList<TFakeFile>& APackages, const QStringList& ASubfolders = {}, const QString& APath = u"db"_s)
    {
        Server.AnswerJson(Repo + u"/refs/branches/develop"_s + C_HEAD_FIELDS, BranchHeadJson(u"develop"_s, C_HASH));
        const QString source = Repo + u"/src/"_s + C_HASH + u'/' + (APath.isEmpty() ? QString() : APath + u'/');
        for (const QString& folder : C_FOLDERS)
            PublishFolder(Server, source, folder, folder == u"packages"_s ? APackages : QList<TFakeFile> {},
                folder == u"packages"_s ? ASubfolders : QStringList {});
    }

    std::unique_ptr<TArtefatosRepositoryGIT> Repository(
        const QString& ADescriptor, const QString& ABranch = {}, const QString& ACredential = {})
    {
        TProjectRepositoryVariables variables;
        variables.BranchName = ABranch;
        auto repository = std::make_unique<TArtefatosRepositoryGIT>(
            u"BRIM"_s, u"2.1.0"_s, DefaultRepoConfig(ADescriptor), variables);
        TBitbucketSettings settings;
        settings.ApiBase = Server.Base();
        settings.Credential = ACredential;
        repository->SetSettings(settings);
        return repository;
    }

    std::unique_ptr<TArtefatosRepositoryGIT> Initialised(const QList<TFakeFile>& APackages)
    {
        Publish(APackages);
        auto repository = Repository(Descriptor(u"develop"_s));
        repository->InitRepository();
        return repository;
    }

    QString Out(const QString& AName) const { return QDir(OutDir.path()).filePath(AName); }

    TFakeBitbucket Server;
    const QString Repo = RepoPath(u"halvorn"_s, u"brim-db"_s);
    QTemporaryDir OutDir;
};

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

// ---------------------------------------------------------------------------------------
// Listing

TEST_F(GitRepository, InitListsEveryFolderOfTheBranchHeadCommitFollowingNextPages)
{
    QList<TFakeFile> packages;
    for (int i = 0; i < 230; ++i)
        packages << TFakeFile {u"PKG_%1.pck"_s.arg(229 - i, 3, 10, QLatin1Char('0')), "x"};
    Publish(packages, {u"build"_s});
    // A file inside the sub-folder exists on the server but must not be listed.
    PublishFolder(Server, Repo + u"/src/"_s + C_HASH + u"/db/packages/"_s, u"build"_s, {{u"HIDDEN.pck"_s, "h"}});
    const TAcompanhamentoGravado console;

    const auto repository = Repository(Descriptor(u"develop"_s));
    repository->InitRepository();

    // The branch head first, then the seven first pages (asked at once), then the pages that
    // "next" gives, in order.
    const QString source = Repo + u"/src/"_s + C_HASH + u"/db/"_s;
    const QStringList targets = Server.Targets();
    ASSERT_EQ(targets.size(), 10);
    EXPECT_EQ(S(targets[0]), S(Repo + u"/refs/branches/develop"_s + C_HEAD_FIELDS));
    QStringList firstPages = targets.mid(1, 7);
    QStringList expected;
    for (const QString& folder : C_FOLDERS)
        expected << source + folder + u"?pagelen=100"_s;
    firstPages.sort();
    expected.sort();
    EXPECT_EQ(S(firstPages.join(u'\n')), S(expected.join(u'\n')));
    EXPECT_EQ(S(targets[8]), S(source + u"packages?pagelen=100&page=p2"_s));
    EXPECT_EQ(S(targets[9]), S(source + u"packages?pagelen=100&page=p3"_s));

    const TFolderList& lista = repository->ListaPacks();
    ASSERT_EQ(lista.Count(), 230);
    EXPECT_EQ(S(lista.Strings(0)), "PKG_000.pck");
    EXPECT_EQ(S(lista.Strings(229)), "PKG_229.pck");
    EXPECT_EQ(lista.IndexOf(u"HIDDEN.pck"_s), -1);
    EXPECT_EQ(lista.IndexOf(u"build"_s), -1);
    const auto* info = static_cast<const TGitFileInfo*>(lista.Objects(lista.IndexOf(u"pkg_007.PCK"_s)));
    EXPECT_EQ(S(info->fileName), "PKG_007.pck");
    EXPECT_EQ(S(info->href), S(Server.Base() + source + u"packages/PKG_007.pck"_s));
    EXPECT_EQ(info->fileSize, 1);

    const QString base = Server.Base();
    EXPECT_THAT(S(console.Texto),
        HasSubstr(S(u"RepoBranch:develop\n"
                    "Inicialiando GIT with info:{\"GIT\":\"ERP (develop)\",\"project\":\"brim-db\","
                    "\"repository\":\"halvorn\",\"path\":\"db\",\"branch\":\"develop\"}\n\n"
                    "Bitbucket GIT - Extraindo BranchInfo @ "_s
            + base + Repo + u"/refs/branches/develop"_s + C_HEAD_FIELDS + u"\n  Got branch Info: \r\n"_s
            + QString::fromUtf8(BranchHeadJson(u"develop"_s, C_HASH)) + u"\n\nBitbucket GIT - Extraindo FileNames @ "_s
            + base + source + u"\n  Checking ./packages?pagelen=100\n  Checking ./packages?pagelen=100&page=p2\n"_s)));
    EXPECT_THAT(S(console.Texto), HasSubstr("  Checking ./views/modelo?pagelen=100\n"));
}

TEST_F(GitRepository, ImposedBranchReplacesTheDescriptorsBranchAndAnEmptyPathGivesOneSlash)
{
    Server.AnswerJson(Repo + u"/refs/branches/release/2.1"_s + C_HEAD_FIELDS, BranchHeadJson(u"release/2.1"_s, C_HASH));
    for (const QString& folder : C_FOLDERS)
        PublishFolder(Server, Repo + u"/src/"_s + C_HASH + u'/', folder, {});
    const TAcompanhamentoGravado console;

    Repository(Descriptor(u"develop"_s, QString()), u"release/2.1"_s)->InitRepository();

    const QStringList targets = Server.Targets();
    ASSERT_EQ(targets.size(), 8);
    EXPECT_EQ(S(targets[0]), S(Repo + u"/refs/branches/release/2.1"_s + C_HEAD_FIELDS));
    EXPECT_TRUE(targets.contains(Repo + u"/src/"_s + C_HASH + u"/packages?pagelen=100"_s));
    EXPECT_EQ(S(console.Linhas().value(0)), "RepoBranch:release/2.1");
    EXPECT_THAT(S(console.Linhas().value(1)), HasSubstr("\"path\":\"\",\"branch\":\"release/2.1\"}"));
}

TEST_F(GitRepository, EveryRequestCarriesTheCredentialOnlyWhenOneIsSet)
{
    Publish({{u"A.pck"_s, "a"}});
    for (const QString& credential : {C_CREDENTIAL, QString()}) {
        Server.ClearRequests();
        const TAcompanhamentoGravado console;
        auto repository = Repository(Descriptor(u"develop"_s), {}, credential);
        repository->InitRepository();
        QString name = u"A.pck"_s;
        ASSERT_TRUE(repository->CheckoutFile(OutDir.path(), name));
        const auto requests = Server.Requests();
        ASSERT_EQ(requests.size(), 9u);
        for (const TFakeBitbucket::TRequest& request : requests)
            EXPECT_EQ(request.Authorization, credential.isEmpty() ? QByteArray() : "Basic " + credential.toLatin1());
        EXPECT_THAT(S(console.Texto), testing::Not(HasSubstr("dXNlcjpzZWNyZXQ")));
    }
}

TEST_F(GitRepository, SameNameInTwoFoldersGivesTwoEntries)
{
    Server.AnswerJson(Repo + u"/refs/branches/develop"_s + C_HEAD_FIELDS, BranchHeadJson(u"develop"_s, C_HASH));
    const QString source = Repo + u"/src/"_s + C_HASH + u"/db/"_s;
    for (const QString& folder : C_FOLDERS)
        PublishFolder(Server, source, folder,
            folder == u"views"_s || folder == u"views/modelo"_s ? QList<TFakeFile> {{u"V_A.sql"_s, "v"}}
                                                                : QList<TFakeFile> {});
    const auto repository = Repository(Descriptor(u"develop"_s));
    repository->InitRepository();
    EXPECT_EQ(repository->ListaPacks().Count(), 2);
    QString name = u"v_a.sql"_s;
    EXPECT_TRUE(repository->CheckoutFile(OutDir.path(), name));
}

// ---------------------------------------------------------------------------------------
// Checkout

TEST_F(GitRepository, CheckoutWritesTheFileUnderTheNameAsGivenWithItsLogLines)
{
    const auto repository
        = Initialised({{u"PKG_A.pck"_s, "-- %_VERSAO_% %_VERSAO_% %_versao_% %_FILE_REVISION_%\r\n"}});
    const TAcompanhamentoGravado console;
    QString name = u"pkg_a.PCK"_s;

    ASSERT_TRUE(repository->CheckoutFile(OutDir.path(), name));

    EXPECT_EQ(S(name), "pkg_a.PCK");
    EXPECT_EQ(ReadFileBytes(Out(u"pkg_a.PCK"_s)), "-- '2.1.0' '2.1.0' %_versao_% 'v1.0'\r\n");
    const QString href = Server.Base() + Repo + u"/src/"_s + C_HASH + u"/db/packages/PKG_A.pck"_s;
    EXPECT_THAT(console.Linhas(),
        ElementsAre(u"Procurando Arq. -> pkg_a.PCK  [found] pkg_a.PCK"_s, u"      (+)"_s + href + u" [ OK ]"_s));
    EXPECT_EQ(S(Server.Targets().last()), S(Repo + u"/src/"_s + C_HASH + u"/db/packages/PKG_A.pck"_s));
}

TEST_F(GitRepository, NamesAreNotCleanedAndUnlistedNamesAreNotFetched)
{
    const auto repository = Initialised({{u"PKG_A.pck"_s, "a"}});
    const int asked = static_cast<int>(Server.Targets().size());
    for (const QString& given : {u"@PKG_A.pck;"_s, u" PKG_A.pck"_s, u"PKG_B.pck"_s}) {
        const TAcompanhamentoGravado console;
        QString name = given;
        EXPECT_FALSE(repository->CheckoutFile(OutDir.path(), name)) << S(given);
        EXPECT_EQ(S(name), S(given));
        EXPECT_THAT(console.Linhas(), ElementsAre(u"Procurando Arq. -> "_s + given + u"  [!NOT FOUND!] "_s));
    }
    EXPECT_EQ(Server.Targets().size(), asked);
    EXPECT_TRUE(QDir(OutDir.path()).isEmpty());
}

TEST_F(GitRepository, MacrosAreSubstitutedExceptInJarAndClassFiles)
{
    const QByteArray content = "v=%_VERSAO_%;";
    struct TCase {
        QString Name;
        QByteArray Expected;
    };
    const TCase cases[] = {
        {u"LIB.JAR"_s, content},
        {u"lib2.jar"_s, content},
        {u"Obj.Class"_s, content},
        {u"SCRIPT.PDC"_s, "v='2.1.0';"},
        {u"V_A.sql"_s, "v='2.1.0';"},
        {u"PKG.pck"_s, "v='2.1.0';"},
    };
    QList<TFakeFile> files;
    for (const TCase& c : cases)
        files << TFakeFile {c.Name, content};
    const auto repository = Initialised(files);
    for (const TCase& c : cases) {
        QString name = c.Name;
        ASSERT_TRUE(repository->CheckoutFile(OutDir.path(), name));
        EXPECT_EQ(ReadFileBytes(Out(c.Name)), c.Expected) << S(c.Name);
    }
}

TEST_F(GitRepository, BodiesAreWrittenByteForByte)
{
    const QByteArray binary("PK\x03\x04\x00\xff\xfe%_VERSAO_%", 17);
    const QByteArray jsonFile = R"({"type":"table","name":"x"})";
    const auto repository = Initialised({{u"EMPTY.pck"_s, {}, 0}, {u"B.jar"_s, binary}, {u"CONF.sql"_s, jsonFile}});
    for (const QString& given : {u"EMPTY.pck"_s, u"B.jar"_s, u"CONF.sql"_s}) {
        QString name = given;
        ASSERT_TRUE(repository->CheckoutFile(OutDir.path(), name)) << S(given);
    }
    EXPECT_TRUE(QFile::exists(Out(u"EMPTY.pck"_s)));
    EXPECT_EQ(ReadFileBytes(Out(u"EMPTY.pck"_s)), QByteArray());
    EXPECT_EQ(ReadFileBytes(Out(u"B.jar"_s)), binary);
    EXPECT_EQ(ReadFileBytes(Out(u"CONF.sql"_s)), jsonFile);
}

TEST_F(GitRepository, AListedNameThatWouldLeaveTheOutputFolderIsRefused)
{
    const auto repository = Initialised({{u"C:evil.pck"_s, "x"}});
    QString name = u"C:evil.pck"_s;
    EXPECT_THROW(repository->CheckoutFile(OutDir.path(), name), EFileError);
    EXPECT_TRUE(QDir(OutDir.path()).isEmpty());
}

// ---------------------------------------------------------------------------------------
// Download failures

TEST_F(GitRepository, DownloadFailuresNameTheFileTheSizesAndTheAddress)
{
    struct TCase {
        QString Name;
        TFakeBitbucket::TAnswer Answer;
        qint64 ListedSize;
        QString Text;
    };
    const TCase cases[] = {
        {u"EMPTY.pck"_s, {200, {}, "application/octet-stream", false}, 120, u"Arquivo chegou vazio!!"_s},
        {u"GONE.pck"_s, {404, ErrorJson(u"No such file or directory: GONE.pck"_s), "application/json", false}, 5,
            u"No such file or directory: GONE.pck"_s},
        {u"DENIED.pck"_s, {401, "Unauthorized", "text/plain", false}, 12, u"HTTP 401"_s},
        {u"PROXY.pck"_s, {502, "<html><body>Bad gateway</body></html>", "text/html", false}, 40, u"HTTP 502"_s},
    };
    QList<TFakeFile> files;
    for (const TCase& c : cases)
        files << TFakeFile {c.Name, "x", c.ListedSize};
    const auto repository = Initialised(files);
    for (const TCase& c : cases) {
        const QString target = Repo + u"/src/"_s + C_HASH + u"/db/packages/"_s + c.Name;
        Server.Answer(target, c.Answer);
        QString name = c.Name;
        const QString text = AbortText([&] { repository->CheckoutFile(OutDir.path(), name); });
        EXPECT_EQ(S(text),
            S(u"@%1\r\n-> FileName: %2\r\n-> ExpectedSize: %3\r\n-> ActualSize: %4\r\n-> URL: %5"_s.arg(c.Text,
                Out(c.Name), QString::number(c.ListedSize), QString::number(c.Answer.Body.size()),
                Server.Base() + target)));
        EXPECT_FALSE(QFile::exists(Out(c.Name))) << S(c.Name);
    }
}

TEST_F(GitRepository, ADownloadWithoutAnswerFailsEvenWhenTheListedSizeIsZero)
{
    const auto repository = Initialised({{u"Z.pck"_s, {}, 0}, {u"N.pck"_s, "x", 7}});
    for (const auto& [given, start] : {std::pair {u"Z.pck"_s, u"@Sem resposta do servidor: "_s},
             std::pair {u"N.pck"_s, u"@Arquivo chegou vazio!!"_s}}) {
        Server.Answer(Repo + u"/src/"_s + C_HASH + u"/db/packages/"_s + given, {200, {}, "", true});
        QString name = given;
        EXPECT_THAT(S(AbortText([&] { repository->CheckoutFile(OutDir.path(), name); })), StartsWith(S(start)));
        EXPECT_FALSE(QFile::exists(Out(given)));
    }
}

TEST_F(GitRepository, AddressesOnAnotherServerAreRefused)
{
    Server.AnswerJson(Repo + u"/refs/branches/develop"_s + C_HEAD_FIELDS, BranchHeadJson(u"develop"_s, C_HASH));
    const QString page = Repo + u"/src/"_s + C_HASH + u"/db/packages?pagelen=100"_s;
    Server.AnswerJson(page, R"({"values":[],"next":"http://127.0.0.2:1/2.0/next"})");
    const QString text = AbortText([&] { Repository(Descriptor(u"develop"_s))->InitRepository(); });
    EXPECT_THAT(S(text), HasSubstr("http://127.0.0.2:1/2.0/next"));
}

TEST_F(GitRepository, APlainHttpApiBaseMustBeOnThisMachine)
{
    struct TCase {
        QString ApiBase;
        bool Refused;
    };
    const TCase cases[] = {
        {u"http://api.bitbucket.org"_s, true},
        {u"http://127.evil.example"_s, true},
        {u"ftp://127.0.0.1"_s, true},
        {u"api.bitbucket.org"_s, true},
        {u"http://127.0.0.1:9"_s, false},
        {u"http://localhost:9/"_s, false},
        {u"http://[::1]:9"_s, false},
        {u"https://user:secret@api.bitbucket.org"_s, true},
        {u"http://user:secret@api.bitbucket.org"_s, true},
    };
    for (const TCase& c : cases) {
        auto repository = Repository(Descriptor(u"develop"_s));
        TBitbucketSettings settings;
        settings.ApiBase = c.ApiBase;
        repository->SetSettings(settings);
        const TAcompanhamentoGravado console;
        const QString text = AbortText([&] { repository->InitRepository(); });
        EXPECT_EQ(text.contains(u"GIT/ApiBase"_s), c.Refused) << S(c.ApiBase) << " " << S(text);
        EXPECT_FALSE((text + console.Texto).contains(u"secret"_s)) << S(text) << S(console.Texto);
    }
}

// ---------------------------------------------------------------------------------------
// Service failures while listing

TEST_F(GitRepository, ListingFailuresCarryTheServicesTextOrNameTheAddressAndStatus)
{
    const QString head = Repo + u"/refs/branches/develop"_s + C_HEAD_FIELDS;
    const QString page = Repo + u"/src/"_s + C_HASH + u"/db/procedures?pagelen=100"_s;
    const QString sem = u"Repository no existe/API retornou null\r\n"_s;
    struct TCase {
        const char* Label;
        QString Target;
        TFakeBitbucket::TAnswer Answer;
        QString Expected;
    };
    const TCase cases[] = {
        {"head error document", head, {404, ErrorJson(u"Branch not found"_s), "application/json", false},
            u"Branch not found"_s},
        {"head plain-text 401", head, {401, "Bad credentials", "text/plain", false},
            sem + Server.Base() + head + u"\r\nHTTP 401 (a resposta não é um documento JSON)"_s},
        {"head empty body", head, {200, {}, "application/json", false},
            sem + Server.Base() + head + u"\r\nHTTP 200 (corpo vazio)"_s},
        {"head no answer", head, {200, {}, "", true}, sem + Server.Base() + head + u"\r\nSem resposta do servidor: "_s},
        {"page error document", page,
            {404, ErrorJson(u"No such file or directory: db/procedures"_s), "application/json", false},
            u"No such file or directory: db/procedures\r\n"_s + Server.Base() + page},
        {"page proxy html", page, {200, "<html><body>proxy login</body></html>", "text/html", false},
            sem + Server.Base() + page + u"\r\nHTTP 200 (a resposta não é um documento JSON)"_s},
    };
    for (const TCase& c : cases) {
        Publish({});
        Server.Answer(c.Target, c.Answer);
        const QString text = AbortText([&] { Repository(Descriptor(u"develop"_s))->InitRepository(); });
        EXPECT_THAT(S(text), StartsWith(S(c.Expected))) << c.Label;
    }
}

// ---------------------------------------------------------------------------------------
// Hostile servers

TEST_F(GitRepository, NextLinksThatGoRoundOrOnWithoutEndStopTheListing)
{
    const QString folder = Repo + u"/src/"_s + C_HASH + u"/db/packages?pagelen=100"_s;
    const auto next = [&](int APage) {
        return Server.Base() + folder + (APage == 0 ? QString() : u"&page="_s + QString::number(APage));
    };
    const auto page = [&](int ANext) { return uR"({"values":[],"next":"%1"})"_s.arg(next(ANext)).toUtf8(); };
    struct TCase {
        const char* Label;
        // The page each page's "next" leads to; page 0 is the folder's first.
        QList<int> Links;
        QString Text;
    };
    const TCase cases[] = {
        {"back to the first page", {1, 2, 0}, u"Listagem em círculo: a página [%1] já foi lida"_s.arg(next(0))},
        {"to itself", {1, 1}, u"Listagem em círculo: a página [%1] já foi lida"_s.arg(next(1))},
        {"on past the cap", {1, 2, 3, 4, 5}, u"Listagem longa demais: mais de 3 páginas (GIT/MaxPages)"_s},
    };
    for (const TCase& c : cases) {
        Publish({});
        for (int i = 0; i < c.Links.size(); ++i)
            Server.AnswerJson(i == 0 ? folder : folder + u"&page="_s + QString::number(i), page(c.Links[i]));
        Server.ClearRequests();
        auto repository = Repository(Descriptor(u"develop"_s));
        TBitbucketSettings settings;
        settings.ApiBase = Server.Base();
        settings.MaxPages = 3;
        repository->SetSettings(settings);
        EXPECT_THAT(S(AbortText([&] { repository->InitRepository(); })), HasSubstr(S(c.Text))) << c.Label;
        EXPECT_LE(Server.Targets().filter(u"/db/packages?"_s).size(), 4) << c.Label;
    }
}

TEST_F(GitRepository, ACredentialWithControlCharactersIsRefusedWithoutBeingShown)
{
    Publish({});
    for (const QString& credential : {u"dXNlcjpwYXNz\r\nX-Injected: 1"_s, u"dXNl\ncjpw"_s, u"dXNl\tcjpw"_s}) {
        const TAcompanhamentoGravado console;
        const QString text = AbortText([&] { Repository(Descriptor(u"develop"_s), {}, credential)->InitRepository(); });
        EXPECT_THAT(S(text), HasSubstr("GIT/Credential inválido: contém caracteres de controle"));
        EXPECT_FALSE((text + console.Texto).contains(u"cjpw"_s)) << S(text);
    }
    EXPECT_TRUE(Server.Targets().isEmpty());
}

TEST_F(GitRepository, AFilePastMaxBytesIsNotWrittenAndTheRunFailsNamingAddressAndLimit)
{
    const QByteArray big(2000, 'b');
    const QString target = Repo + u"/src/"_s + C_HASH + u"/db/packages/BIG.pck"_s;
    for (const bool ahead : {false, true}) {
        Publish({{u"BIG.pck"_s, big}, {u"SMALL.pck"_s, "s"}});
        auto repository = Repository(Descriptor(u"develop"_s));
        TBitbucketSettings settings;
        settings.ApiBase = Server.Base();
        settings.Http.MaxBytes = 1999;
        repository->SetSettings(settings);
        repository->InitRepository();
        if (ahead)
            repository->PrefetchFiles({u"SMALL.pck"_s, u"BIG.pck"_s});
        QString name = u"SMALL.pck"_s;
        ASSERT_TRUE(repository->CheckoutFile(OutDir.path(), name));
        name = u"BIG.pck"_s;
        try {
            repository->CheckoutFile(OutDir.path(), name);
            ADD_FAILURE() << "no EHttpError";
        } catch (const EHttpError& e) {
            EXPECT_THAT(S(e.Message()), AllOf(HasSubstr(S(Server.Base() + target)), HasSubstr("1999 bytes")));
        }
        EXPECT_FALSE(QFile::exists(Out(u"BIG.pck"_s)));
    }
}

TEST_F(GitRepository, DescriptorFaultsAreTheReadersErrors)
{
    Publish({});
    EXPECT_THROW(Repository(u"{\"repository\": \"halvorn\","_s)->InitRepository(), EJsonError);
    // Without "branch" and without an imposed branch nothing is asked.
    EXPECT_THROW(
        Repository(uR"({"repository":"halvorn","project":"brim-db","path":"db"})"_s)->InitRepository(), EJsonError);
    EXPECT_TRUE(Server.Targets().isEmpty());
    // Member names match without regard to case; "path" is read after the branch head.
    EXPECT_THROW(Repository(uR"({"REPOSITORY":"halvorn","Project":"brim-db","branch":"develop"})"_s)->InitRepository(),
        EJsonError);
    EXPECT_EQ(Server.Targets().size(), 1);
    EXPECT_NO_THROW(Repository(uR"({"REPOSITORY":"halvorn","Project":"brim-db","Path":"db","BRANCH":"develop"})"_s)
                        ->InitRepository());
}

// A Git name may hold "#", "?", "%" or blanks: each goes into the address as part of its path
// segment, never as the start of a fragment or a query.
TEST_F(GitRepository, NamesGoIntoAddressesEncodedSegmentBySegment)
{
    const QString head = Repo + u"/refs/branches/release%231/a%20b%3Fc%25d"_s + C_HEAD_FIELDS;
    Server.AnswerJson(head, BranchHeadJson(u"release#1/a b?c%d"_s, C_HASH));
    for (const QString& folder : C_FOLDERS)
        PublishFolder(Server, Repo + u"/src/"_s + C_HASH + u"/db%20x/"_s, folder, {});
    Server.AnswerJson(Repo + u"/refs/branches/release"_s + C_HEAD_FIELDS, BranchHeadJson(u"release"_s, C_HASH));

    Repository(Descriptor(u"develop"_s, u"db x"_s), u"release#1/a b?c%d"_s)->InitRepository();

    const QStringList targets = Server.Targets();
    ASSERT_EQ(targets.size(), 8);
    EXPECT_EQ(S(targets[0]), S(head));
    EXPECT_TRUE(targets.contains(Repo + u"/src/"_s + C_HASH + u"/db%20x/views/modelo?pagelen=100"_s));
}

// The credential goes with every request: a name that would lead it to another path of the
// API, or that holds a control character, ends the run before anything is asked.
TEST_F(GitRepository, DotDotSegmentsAndControlCharactersInNamesEndTheRunAskingNothing)
{
    struct TCase {
        QString Descritor, Branch, Pasta, Qual;
    };
    const TCase cases[] = {
        {uR"({"repository":"ws/../../admin","project":"p","path":"","branch":"b"})"_s, {}, u"packages"_s,
            u"repository"_s},
        {Descriptor(u"develop"_s), u"x/../../../admin"_s, u"packages"_s, u"branch"_s},
        {Descriptor(u"develop"_s), u"dev\n"_s, u"packages"_s, u"branch"_s},
        {Descriptor(u"develop"_s, u"../outro"_s), {}, u"packages"_s, u"path"_s},
        {Descriptor(u"develop"_s), {}, u"../../pk"_s, u"pasta"_s},
    };
    Publish({});
    for (const TCase& c : cases) {
        SCOPED_TRACE(S(c.Descritor + u' ' + c.Branch + u' ' + c.Pasta));
        Server.ClearRequests();
        TProjectRepositoryConfig config = DefaultRepoConfig(c.Descritor);
        config.PACKS = c.Pasta;
        TProjectRepositoryVariables variables;
        variables.BranchName = c.Branch;
        TArtefatosRepositoryGIT repository(u"BRIM"_s, u"2.1.0"_s, config, variables);
        TBitbucketSettings settings;
        settings.ApiBase = Server.Base();
        repository.SetSettings(settings);
        EXPECT_EQ(S(AbortText([&] { repository.InitRepository(); })),
            S(u"Endereço recusado: o valor de "_s + c.Qual
                + u" tem um segmento \"..\" ou um caractere de controle."_s));
        // The branch head is asked before the folders are named.
        EXPECT_EQ(Server.Targets().size(), c.Qual == u"pasta"_s || c.Qual == u"path"_s ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------------------
// Branch list

TEST_F(GitRepository, BranchListIsTheFirstPageInTheServicesOrder)
{
    QStringList names;
    for (int i = 0; i < 50; ++i)
        names << u"feature/BB-%1"_s.arg(50 - i);
    const QString list = Repo + u"/refs/branches?pagelen=50"_s;
    Server.AnswerJson(list, BranchListJson(names, Server.Base() + list + u"&page=2"_s));
    const TAcompanhamentoGravado console;

    const TBitbucketBranchList branches
        = Repository(uR"({"repository":"halvorn","project":"brim-db"})"_s)->GetBranchesList();

    EXPECT_THAT(Server.Targets(), ElementsAre(list));
    ASSERT_EQ(branches.size(), 50u);
    EXPECT_EQ(S(branches[0]->name), "feature/BB-50");
    EXPECT_EQ(S(branches[49]->name), "feature/BB-1");
    EXPECT_EQ(branches[1]->target_hash.size(), 40);
    EXPECT_EQ(S(branches[0]->target_date), "2018-09-21T14:09:51+00:00");
    EXPECT_EQ(S(branches[0]->target_message), "Suppress echo command part\n");
    EXPECT_THAT(console.Linhas(),
        ElementsAre(u"Inicialiando GIT with info:{\"repository\":\"halvorn\",\"project\":\"brim-db\","
                    "\"branch\":\"TODAS\"}"_s,
            QString(), u"Bitbucket GIT - Extraindo BranchListInfo @ "_s + Server.Base() + list));
}

TEST_F(GitRepository, BranchListFailures)
{
    const QString list = Repo + u"/refs/branches?pagelen=50"_s;
    Server.Answer(list, {401, "Unauthorized", "text/plain", false});
    EXPECT_THAT(S(AbortText([&] { Repository(Descriptor(u"develop"_s))->GetBranchesList(); })),
        StartsWith("Repository no existe/API retornou null\r\n"));
    Server.AnswerJson(list, ErrorJson(u"Repository not found"_s), 404);
    EXPECT_THROW(Repository(Descriptor(u"develop"_s))->GetBranchesList(), EJsonError);
}

} // namespace

namespace {

// ---------------------------------------------------------------------------------------
// Fetching ahead

TEST_F(GitRepository, FilesFetchedAheadAreStillLoggedWrittenAndFailedInTheirOwnTurn)
{
    const auto repository = Initialised({{u"A.pck"_s, "a %_VERSAO_%"}, {u"B.pck"_s, "b", 120}, {u"C.pck"_s, "c"}});
    const QString folder = Repo + u"/src/"_s + C_HASH + u"/db/packages/"_s;
    Server.Answer(folder + u"B.pck"_s, {200, {}, "application/octet-stream", false});
    repository->PrefetchFiles({u"a.PCK"_s, u"MISSING.pck"_s, u"B.pck"_s, u"C.pck"_s});
    Server.ClearRequests();

    QString name = u"a.PCK"_s;
    {
        const TAcompanhamentoGravado console;
        ASSERT_TRUE(repository->CheckoutFile(OutDir.path(), name));
        EXPECT_THAT(console.Linhas(),
            ElementsAre(u"Procurando Arq. -> a.PCK  [found] a.PCK"_s,
                u"      (+)"_s + Server.Base() + folder + u"A.pck [ OK ]"_s));
    }
    EXPECT_EQ(ReadFileBytes(Out(u"a.PCK"_s)), "a '2.1.0'");
    // The others may be on their way already; they are written only in their own turn.
    EXPECT_TRUE(Server.Targets().contains(folder + u"A.pck"_s));
    EXPECT_FALSE(QFile::exists(Out(u"B.pck"_s)));
    EXPECT_FALSE(QFile::exists(Out(u"C.pck"_s)));

    name = u"MISSING.pck"_s;
    EXPECT_FALSE(repository->CheckoutFile(OutDir.path(), name));
    name = u"B.pck"_s;
    EXPECT_THAT(S(AbortText([&] { repository->CheckoutFile(OutDir.path(), name); })),
        StartsWith("@Arquivo chegou vazio!!\r\n"));
    EXPECT_FALSE(QFile::exists(Out(u"C.pck"_s)));
    name = u"C.pck"_s;
    ASSERT_TRUE(repository->CheckoutFile(OutDir.path(), name));
    EXPECT_EQ(ReadFileBytes(Out(u"C.pck"_s)), "c");
    EXPECT_EQ(Server.Targets().size(), 3);

    // A second checkout of a name fetches it again.
    name = u"C.pck"_s;
    ASSERT_TRUE(repository->CheckoutFile(OutDir.path(), name));
    EXPECT_EQ(Server.Targets().size(), 4);
}

// The files ahead are asked from the first checkout on, at most a batch beyond the one taken.
TEST_F(GitRepository, FilesAreFetchedAheadABatchBeyondTheOneTakenOverSeveralConnections)
{
    QList<TFakeFile> files;
    QStringList names;
    for (int i = 0; i < 70; ++i) {
        files << TFakeFile {u"P%1.pck"_s.arg(i, 2, 10, QLatin1Char('0')), "p" + QByteArray::number(i)};
        names << files.last().Name;
    }
    const auto repository = Initialised(files);
    repository->PrefetchFiles(names);
    Server.SetDelay(30);
    Server.ClearRequests();

    for (int i = 0; i < 70; ++i) {
        QString name = names[i];
        ASSERT_TRUE(repository->CheckoutFile(OutDir.path(), name));
        EXPECT_EQ(ReadFileBytes(Out(names[i])), files[i].Content);
        EXPECT_GT(Server.Targets().size(), std::min(i + 1, 69)) << i;
        EXPECT_LE(Server.Targets().size(), i + 1 + 64) << i;
    }
    EXPECT_EQ(Server.Targets().size(), 70);
    EXPECT_GT(Server.MaxInFlight(), 1);
    EXPECT_LE(Server.MaxInFlight(), 8);
}

TEST(HttpClient, GetManyAnswersInTheOrderAskedWithTheClientsHeaders)
{
    TFakeBitbucket server;
    server.Answer(u"/a"_s, {200, "alpha", "text/plain", false});
    server.Answer(u"/b"_s, {401, "Unauthorized", "text/plain", false});
    server.Answer(u"/gone"_s, {200, {}, "", true});
    THttpClient client;
    client.SetHeaders({"Authorization: Basic eHk="});
    const QString base = server.Base();

    for (int round = 0; round < 2; ++round) {
        const std::vector<std::optional<THttpResposta>> answers = client.GetMany(
            {base + u"/b"_s, base + u"/gone"_s, base + u"/a"_s, base + u"/missing"_s}, 3, false, 1 << 20);
        ASSERT_EQ(answers.size(), 4u);
        ASSERT_TRUE(answers[0] && answers[1] && answers[2] && answers[3]);
        EXPECT_EQ(answers[0]->Status, 401);
        EXPECT_EQ(answers[0]->Body, "Unauthorized");
        EXPECT_FALSE(answers[1]->Respondeu());
        EXPECT_EQ(answers[1]->Status, 0);
        EXPECT_EQ(answers[2]->Status, 200);
        EXPECT_EQ(answers[2]->Body, "alpha");
        EXPECT_EQ(answers[3]->Status, 404);
        EXPECT_THAT(answers[3]->Body.toStdString(), HasSubstr("\"type\":\"error\""));
    }
    for (const TFakeBitbucket::TRequest& request : server.Requests())
        EXPECT_EQ(request.Authorization, "Basic eHk=");
    // curl asks again once when a kept-alive connection closes without an answer.
    EXPECT_EQ(server.Targets().filter(u"/gone"_s).size() + 6, server.Targets().size());
    // The single-request path still works beside it.
    EXPECT_EQ(client.Get(base + u"/a"_s).Body, "alpha");
}

} // namespace
