// -GETVERSAO_LB with object files from Git: the fifth argument picks the branch.
#include "FakeBitbucket.h"
#include "LiquibaseTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The commit the fake branch head points at; PublishBranch publishes the folder listings under
// this hash, so the run finds the package only if it reads files at the commit the branch head
// names.
const QString C_HASH = u"fb522a6f08c7c7df337312e4e65ec1b57710672e"_s;

class GetVersaoLbGit : public testing::Test {
protected:
    GetVersaoLbGit()
    {
        // The catalogue holds one project, BRIM, with version 3.0.1 and a single script,
        // PKG_CLIENTE.pck, which is the file both tests look for in the output folder.
        Catalogue.AddProject(u"BRIM"_s);
        Catalogue.AddVersion(u"BRIM"_s, u"3.0.1"_s);
        Catalogue.AddScript(u"BRIM"_s, u"3.0.1"_s, 3, 4, 1, u"PKG_CLIENTE.pck"_s);
        // The descriptor's repository and project match Repo, its path db is why PublishBranch
        // lists files under /db/, and its branch main is what the run without a fifth argument
        // uses.
        Catalogue.SetProjectLocation(
            u"BRIM"_s, {{u"CTRUN"_s, uR"({"GIT":"x","project":"brim-db","repository":"halvorn","path":"db",
                                                     "branch":"main"})"_s}});
        // Points the sandboxed executable at this fixture's catalogue file and fake server; the
        // constructor body runs after every member is built, so both already exist here.
        Sandbox.WriteSettings(
            u"[SESSAO]\nLogonDatabase=%1\n[GIT]\nApiBase=%2\n"_s.arg(Catalogue.File(), Server.Base()));
    }

    // The branch head of ABranch and the seven folders at its commit, the package listed.
    void PublishBranch(const QString& ABranch, const QByteArray& APackage)
    {
        Server.AnswerJson(
            Repo + u"/refs/branches/"_s + ABranch + u"?fields=name,target.hash,target.date,target.message"_s,
            BranchHeadJson(ABranch, C_HASH));
        // Only packages lists a file; the other six folders are published with empty listings.
        const QString source = Repo + u"/src/"_s + C_HASH + u"/db/"_s;
        for (const QString& folder :
            {u"packages"_s, u"procedures"_s, u"triggers"_s, u"views"_s, u"views/modelo"_s, u"listasBI"_s, u"java"_s})
            PublishFolder(Server, source, folder,
                folder == u"packages"_s ? QList<TFakeFile> {{u"PKG_CLIENTE.pck"_s, APackage}} : QList<TFakeFile> {});
    }

    TTestCatalogue Catalogue;
    TFakeBitbucket Server;
    TExeSandbox Sandbox;
    QTemporaryDir OutDir;
    const QString Repo = RepoPath(u"halvorn"_s, u"brim-db"_s);
};

} // namespace

TEST_F(GetVersaoLbGit, TheFifthArgumentNamesTheBranchAndThePackageIsSplit)
{
    // A spec and a body, each closed by a "/" line, with %_VERSAO_% in the spec; the expectations
    // below want them as two numbered files, with the placeholder replaced by '3.0.1'.
    PublishBranch(u"release-3"_s,
        "CREATE OR REPLACE PACKAGE PKG_CLIENTE IS\r\n  V CONSTANT VARCHAR2(10) := %_VERSAO_%;\r\n"
        "END;\r\n/\r\nCREATE OR REPLACE PACKAGE BODY PKG_CLIENTE IS\r\nEND;\r\n/\r\n");
    const TExeSandbox::TResult result
        = Sandbox.Run({u"-GETVERSAO_LB"_s, u"BRIM"_s, u"3.0.1"_s, OutDir.path(), u"release-3"_s});
    ASSERT_EQ(result.ExitCode, 0) << result.Out.toStdString() << result.Err.toStdString();
    // The tool reports on standard output the branch it read.
    EXPECT_TRUE(result.Out.contains(u"RepoBranch:release-3\n"_s)) << result.Out.toStdString();
    const QDir out(OutDir.path());
    EXPECT_EQ(out.entryList(QDir::Files, QDir::Name),
        QStringList({u"PKG_CLIENTE_000.pck"_s, u"PKG_CLIENTE_001.pck"_s, u"Script_3.0.1.xml"_s}));
    EXPECT_TRUE(ReadFileBytes(out.filePath(u"PKG_CLIENTE_000.pck"_s)).contains(":= '3.0.1';\r\n"));
    const QByteArray changeLog = ReadFileBytes(out.filePath(u"Script_3.0.1.xml"_s));
    EXPECT_TRUE(changeLog.contains("path=\"PKG_CLIENTE_000.pck\""));
    EXPECT_TRUE(changeLog.contains("path=\"PKG_CLIENTE_001.pck\""));
    EXPECT_VALID_CHANGELOG(out.filePath(u"Script_3.0.1.xml"_s));
}

TEST_F(GetVersaoLbGit, WithoutFifthArgumentTheDescriptorsBranchIsRead)
{
    // One unit only, so the output keeps the file's own name with no numbered split.
    PublishBranch(u"main"_s, "CREATE OR REPLACE PACKAGE PKG_CLIENTE IS\r\nEND;\r\n/\r\n");
    const TExeSandbox::TResult result = Sandbox.Run({u"-GETVERSAO_LB"_s, u"BRIM"_s, u"3.0.1"_s, OutDir.path()});
    ASSERT_EQ(result.ExitCode, 0) << result.Out.toStdString() << result.Err.toStdString();
    EXPECT_TRUE(result.Out.contains(u"RepoBranch:main\n"_s)) << result.Out.toStdString();
    EXPECT_EQ(QDir(OutDir.path()).entryList(QDir::Files, QDir::Name),
        QStringList({u"PKG_CLIENTE.pck"_s, u"Script_3.0.1.xml"_s}));
}
