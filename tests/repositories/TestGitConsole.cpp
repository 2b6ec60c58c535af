// -GETVERSAO through the real executable, for a version whose location is a Git descriptor.
#include "FakeBitbucket.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using testing::HasSubstr;
using testing::Not;

namespace {

// The source URLs below are built from the hash the branch head answers, so files are only found
// if the executable uses that hash.
const QString C_HASH = u"fb522a6f08c7c7df337312e4e65ec1b57710672e"_s;
// Two distinct credentials, so the Authorization header of each request shows which source the
// executable used.
const QString C_INI_CREDENTIAL = u"aW8zEzQeVMWgbzXpRVdkNtZepK51bSNdt5X3oSvpU2YrGkdzOW6iBfL4"_s;
const QString C_ENV_CREDENTIAL = u"ZW32XfFqZWSjcxBfZHoiTjJilR04rDJcRJ26kGIepk6zrtFsVTVxEBA5"_s;

// Converts a QString so that gtest can print it in failure messages.
std::string S(const QString& AText)
{
    return AText.toStdString();
}

class GitConsole : public testing::Test {
protected:
    GitConsole()
    {
        // Version 3.0.1 of BRIM lists two scripts. Its location descriptor points at path db of
        // branch main, with project brim-db and repository halvorn.
        Catalogue.AddProject(u"BRIM"_s);
        Catalogue.AddVersion(u"BRIM"_s, u"3.0.1"_s);
        Catalogue.AddScript(u"BRIM"_s, u"3.0.1"_s, 3, 4, 1, u"PKG_CLIENTE.pck"_s);
        Catalogue.AddScript(u"BRIM"_s, u"3.0.1"_s, 3, 4, 2, u"LIB.jar"_s);
        Catalogue.SetProjectLocation(u"BRIM"_s,
            {{u"CTRUN"_s, uR"({"GIT":"x","project":"brim-db","repository":"halvorn","path":"db","branch":"main"})"_s}});
        WriteSettings();
        // The head lookup is answered first; the hash it gives selects the tree that the folders
        // below are published under.
        Server.AnswerJson(Repo + u"/refs/branches/main?fields=name,target.hash,target.date,target.message"_s,
            BranchHeadJson(u"main"_s, C_HASH));
        const QString source = Repo + u"/src/"_s + C_HASH + u"/db/"_s;
        // Every folder the executable reads is published, and only packages and java hold a file.
        // PKG_CLIENTE.pck carries the %_VERSAO_% marker with CRLF, and LIB.jar carries the bare
        // marker.
        for (const QString& folder :
            {u"packages"_s, u"procedures"_s, u"triggers"_s, u"views"_s, u"views/modelo"_s, u"listasBI"_s, u"java"_s})
            PublishFolder(Server, source, folder,
                folder == u"packages"_s   ? QList<TFakeFile> {{u"PKG_CLIENTE.pck"_s, "-- %_VERSAO_%\r\n"}}
                    : folder == u"java"_s ? QList<TFakeFile> {{u"LIB.jar"_s, "%_VERSAO_%"}}
                                          : QList<TFakeFile> {});
    }

    // The fixture's settings, with AExtra after them.
    void WriteSettings(const QString& AExtra = {})
    {
        // AExtra goes after the [GIT] keys, so a key before any header lands in [GIT], and an
        // [HTTP] header starts a new section.
        Sandbox.WriteSettings(u"[SESSAO]\nLogonDatabase=%1\n[GIT]\nApiBase=%2\nCredential=%3\n"_s.arg(
                                  Catalogue.File(), Server.Base(), C_INI_CREDENTIAL)
            + AExtra);
    }

    TExeSandbox::TResult Run(const QStringList& AEnvironment = {})
    {
        // The command line never changes; only the environment varies between tests.
        return Sandbox.Run({u"-GETVERSAO"_s, u"BRIM"_s, u"3.0.1"_s, OutDir.path()}, AEnvironment);
    }

    TTestCatalogue Catalogue;
    TFakeBitbucket Server;
    TExeSandbox Sandbox;
    QTemporaryDir OutDir;
    const QString Repo = RepoPath(u"halvorn"_s, u"brim-db"_s);
};

TEST_F(GitConsole, GetVersaoChecksTheObjectFilesOutOfTheBranchHead)
{
    const TExeSandbox::TResult result = Run({u"BRIMLOW_GIT_CREDENTIAL="_s + C_ENV_CREDENTIAL});

    ASSERT_EQ(result.ExitCode, 0) << S(result.Out) << S(result.Err);
    const QDir out(OutDir.path());
    // The marker becomes the quoted version in the .pck, while the .jar comes out byte for byte.
    EXPECT_EQ(ReadFileBytes(out.filePath(u"PKG_CLIENTE.pck"_s)), "-- '3.0.1'\r\n");
    EXPECT_EQ(ReadFileBytes(out.filePath(u"LIB.jar"_s)), "%_VERSAO_%");
    const QString script = QString::fromLatin1(ReadFileBytes(out.filePath(u"Script_3.0.1.pdc"_s)));
    EXPECT_THAT(S(script), HasSubstr("PROMPT Compilando: PKG_CLIENTE.pck;\r\n@PKG_CLIENTE.pck;\r\n"));
    EXPECT_THAT(S(script), HasSubstr("PROMPT Compilando: LIB.jar;\r\n@LIB.jar;\r\n"));
    EXPECT_THAT(S(result.Out), HasSubstr("RepoBranch:main\n"));
    EXPECT_THAT(S(result.Out), HasSubstr("Procurando Arq. -> PKG_CLIENTE.pck  [found] PKG_CLIENTE.pck\n"));

    // The environment's credential wins over the settings file's, and neither is shown.
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 10u);
    for (const TFakeBitbucket::TRequest& request : requests)
        EXPECT_EQ(request.Authorization, "Basic " + C_ENV_CREDENTIAL.toLatin1());
    for (const QString& secret : {C_ENV_CREDENTIAL, C_INI_CREDENTIAL}) {
        EXPECT_THAT(S(result.Out + result.Err), Not(HasSubstr(S(secret))));
        EXPECT_THAT(S(script), Not(HasSubstr(S(secret))));
    }
}

TEST_F(GitConsole, ServiceFailuresEndWithStatus101AndTheirText)
{
    const QString head = Repo + u"/refs/branches/main?fields=name,target.hash,target.date,target.message"_s;
    struct TCase {
        TFakeBitbucket::TAnswer Answer;
        QString Text;
    };
    // A JSON error body gives its message as the text. A body that is not JSON gives the requested
    // URL and the HTTP status instead.
    const TCase cases[] = {
        {{404, ErrorJson(u"Branch \"main\" not found"_s), "application/json", false}, u"Branch \"main\" not found\n"_s},
        {{401, "Unauthorized", "text/plain", false},
            u"Repository no existe/API retornou null\r\n"_s + Server.Base() + head
                + u"\r\nHTTP 401 (a resposta não é um documento JSON)\n"_s},
    };
    for (const TCase& c : cases) {
        // Answer replaces the head's answer for each run of the same fixture.
        Server.Answer(head, c.Answer);
        const TExeSandbox::TResult result = Run();
        EXPECT_EQ(result.ExitCode, 101) << S(result.Out) << S(result.Err);
        EXPECT_THAT(S(result.Out), HasSubstr(S(c.Text)));
        // The absence of "done." shows the run stopped before it ended.
        EXPECT_THAT(S(result.Out), Not(HasSubstr("done.")));
        EXPECT_THAT(S(result.Out), Not(HasSubstr(S(C_INI_CREDENTIAL))));
    }
}

TEST_F(GitConsole, AnEmptyDownloadAgainstAPositiveSizeEndsWith101)
{
    // The listing still gives the file's size: 15, the length of "-- %_VERSAO_%\r\n" (3 + 10 + 2).
    Server.Answer(Repo + u"/src/"_s + C_HASH + u"/db/packages/PKG_CLIENTE.pck"_s, {200, {}, "text/plain", false});
    const TExeSandbox::TResult result = Run();
    EXPECT_EQ(result.ExitCode, 101) << S(result.Out) << S(result.Err);
    EXPECT_THAT(S(result.Out), HasSubstr("@Arquivo chegou vazio!!\r\n-> FileName: "));
    EXPECT_THAT(S(result.Out), HasSubstr("\r\n-> ExpectedSize: 15\r\n-> ActualSize: 0\r\n-> URL: "));
    // Without the environment variable the settings file's credential goes.
    for (const TFakeBitbucket::TRequest& request : Server.Requests())
        EXPECT_EQ(request.Authorization, "Basic " + C_INI_CREDENTIAL.toLatin1());
}

// "release#1" is a legal Git branch: it is that branch that is read, never "release".
TEST_F(GitConsole, ABranchNameIsAskedForWholeAndANameLeadingElsewhereAsksNothing)
{
    const QString fields = u"?fields=name,target.hash,target.date,target.message"_s;
    // Both branches are answered, the shorter one with a different hash. A request cut at "#"
    // would read release, and the check on the first target would fail.
    Server.AnswerJson(Repo + u"/refs/branches/release%231"_s + fields, BranchHeadJson(u"release#1"_s, C_HASH));
    Server.AnswerJson(Repo + u"/refs/branches/release"_s + fields, BranchHeadJson(u"release"_s, u"0"_s.repeated(40)));
    Catalogue.Session().Execute(u"UPDATE SCRURLP SET CTRUNURLP = :CTRUN"_s,
        {{u"CTRUN"_s, uR"({"project":"brim-db","repository":"halvorn","path":"db","branch":"release#1"})"_s}});
    const TExeSandbox::TResult result = Run();
    ASSERT_EQ(result.ExitCode, 0) << S(result.Out) << S(result.Err);
    // "#" is sent percent-encoded, as %23.
    EXPECT_EQ(S(Server.Targets().value(0)), S(Repo + u"/refs/branches/release%231"_s + fields));
    EXPECT_TRUE(QFile::exists(QDir(OutDir.path()).filePath(u"PKG_CLIENTE.pck"_s)));

    // Clears the log, so that only the refused run's requests are counted.
    Server.ClearRequests();
    Catalogue.Session().Execute(u"UPDATE SCRURLP SET CTRUNURLP = :CTRUN"_s,
        {{u"CTRUN"_s, uR"({"project":"brim-db","repository":"halvorn/../../admin","path":"db","branch":"main"})"_s}});
    const TExeSandbox::TResult recusado = Run();
    EXPECT_EQ(recusado.ExitCode, 101) << S(recusado.Out) << S(recusado.Err);
    EXPECT_THAT(S(recusado.Out),
        HasSubstr("Endereço recusado: o valor de repository tem um segmento \"..\" ou um caractere de controle.\n"));
    // No request at all shows the descriptor was refused before anything was fetched.
    EXPECT_TRUE(Server.Targets().isEmpty());
}

TEST_F(GitConsole, TheLimitsOfTheSettingsFileApplyAndBadValuesAreNamed)
{
    // 5000 bytes, more than the 4000 that the first case's MaxBytes allows.
    Server.Answer(Repo + u"/src/"_s + C_HASH + u"/db/packages/PKG_CLIENTE.pck"_s,
        {200, QByteArray(5000, 'x'), "text/plain", false});
    struct TCase {
        QString Settings;
        const char* Error;
    };
    // Each value lies just outside its range, as 601 above 600, 100001 above 100000 and 2147483649
    // above 2147483648, or is not a plain integer. The message names section, key and value.
    const TCase cases[] = {
        {u"MaxPages=1\n[HTTP]\nMaxBytes=4000\n"_s, "EHttpError: Resposta grande demais: ["},
        {u"[HTTP]\nStallTimeout=0\n"_s, "Configuração inválida: HTTP/StallTimeout = [0]"},
        {u"[HTTP]\nConnectTimeout=30s\n"_s, "Configuração inválida: HTTP/ConnectTimeout = [30s]"},
        {u"MaxPages=-1\n"_s, "Configuração inválida: GIT/MaxPages = [-1]"},
        {u"[HTTP]\nConnectTimeout=4294967296\n"_s,
            "Configuração inválida: HTTP/ConnectTimeout = [4294967296]; use um número inteiro de 1 a 600."},
        {u"[HTTP]\nStallTimeout=601\n"_s,
            "Configuração inválida: HTTP/StallTimeout = [601]; use um número inteiro de 1 a 600."},
        {u"[HTTP]\nMaxBytes=2147483649\n"_s,
            "Configuração inválida: HTTP/MaxBytes = [2147483649]; use um número inteiro de 1 a 2147483648."},
        {u"MaxPages=100001\n"_s,
            "Configuração inválida: GIT/MaxPages = [100001]; use um número inteiro de 1 a 100000."},
    };
    for (const TCase& c : cases) {
        WriteSettings(c.Settings);
        const TExeSandbox::TResult result = Run();
        // Bad settings end with 1, not the 101 of service failures, and their message goes to
        // standard error.
        EXPECT_EQ(result.ExitCode, 1) << S(result.Out) << S(result.Err);
        EXPECT_THAT(S(result.Err), HasSubstr(c.Error));
        EXPECT_FALSE(QFile::exists(QDir(OutDir.path()).filePath(u"PKG_CLIENTE.pck"_s)));
    }
}

} // namespace
