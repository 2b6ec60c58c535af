// -GETVERSAO_LB through the real executable: texts, files and exit statuses.
#include "LiquibaseTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixture that gives each test a fresh catalogue with project ERP, version 3.1.0 and a source tree
// holding one package, so a test only has to add SCRSCRI rows and run the executable.
class GetVersaoLbTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The settings must name the database before -CRIACATALOGO runs, since the catalogue file
        // is then looked for as cat.sqlite in the sandbox.
        FSandbox.WriteSettings(u"[SESSAO]\nLogonDatabase=cat\n"_s);
        const TExeSandbox::TResult created = FSandbox.Run({u"-CRIACATALOGO"_s});
        // Every later step writes into this catalogue, so a failed creation stops the test here
        // instead of giving misleading failures further on.
        ASSERT_EQ(created.ExitCode, 0) << created.Err.toStdString();
        FSession.LogonDatabase = FSandbox.Path(u"cat.sqlite"_s);
        FSession.LogOn();
        FSession.Execute(u"INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('ERP', 'A')"_s);
        FSession.Execute(u"INSERT INTO SCRVERS (CIDPROJ, CIDVERS) VALUES ('ERP', '3.1.0')"_s);
        const QDir sources(FSources.path());
        sources.mkpath(u"packages"_s);
        // The package text uses CRLF line endings and a closing slash line; the first test expects
        // this file copied into the output folder as PKG_A.PCK.
        WriteFile(sources.filePath(u"packages/PKG_A.PCK"_s),
            "CREATE OR REPLACE PACKAGE PKG_A IS\r\n  X NUMBER;\r\nEND;\r\n/\r\n");
        FSession.Execute(u"INSERT INTO SCRURLP (CIDPROJ, CTRUNURLP) VALUES ('ERP', :URL)"_s,
            {{u"URL"_s, QString(u"file://"_s + FSources.path())}});
    }

    // Adds one script row to ERP 3.1.0 under a block, type and order, always by user ADMIN and
    // with situation 'A'. AStored is the stored changeset XML and stays a default-constructed
    // QVariant when none is given. ADMIN shows up again as the author in the error text of the
    // fatal-error test.
    void Script(int ABlock, int AType, int AOrder, const QString& AText, const QVariant& AStored = {})
    {
        FSession.Execute(u"INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, "
                         "CSCRISCRI, CSITUSCRI, LIQUIBASE_CHANGESET_XML) VALUES ('ERP', '3.1.0', :B, :T, :O, "
                         "'2024-03-05', 'ADMIN', :S, 'A', :X)"_s,
            {{u"B"_s, ABlock}, {u"T"_s, AType}, {u"O"_s, AOrder}, {u"S"_s, AText}, {u"X"_s, AStored}});
    }

    // Runs the export for ERP 3.1.0 into the sandbox folder saida, with any extra arguments
    // appended after the four fixed ones.
    TExeSandbox::TResult Run(const QStringList& AExtra = {})
    {
        return FSandbox.Run(QStringList({u"-GETVERSAO_LB"_s, u"ERP"_s, u"3.1.0"_s, u"saida"_s}) + AExtra);
    }
    QString Out(const QString& AName) const { return FSandbox.Path(u"saida/"_s + AName); }

    TExeSandbox FSandbox;
    TCatalogueSession FSession;
    // Holds the sources that the SCRURLP row points to; it lives as long as the fixture, so the
    // URL stays valid for every run.
    QTemporaryDir FSources;
};

// Returns the console lines that follow the six-line banner. Splitting "a\nb\n" gives
// ["a","b",""], so the trailing empty entry left by the final newline is dropped first, which lets
// lines.last() be the real last line.
QStringList LinesAfterBanner(const TExeSandbox::TResult& AResult)
{
    QStringList lines = AResult.Out.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines.mid(6);
}

} // namespace

TEST_F(GetVersaoLbTest, WritesTheChangelogAndItsFilesAndEndsWithDone)
{
    Script(2, 1, 1, u"UPDATE A SET B = 1;\nPROMPT fim\nUPDATE A SET B = 2;"_s);
    Script(3, 4, 1, u"PKG_A.PCK"_s);
    Script(4, 5, 1, u"DELETE FROM LOG"_s,
        u"<changeSet author=\"ANA\"><preConditions onFail=\"HALT\"><tableExists tableName=\"LOG\"/>"
        "</preConditions></changeSet>"_s);
    // The same export runs twice, first without an extra argument and then with "feature/x", into
    // the same folder. Both runs must give the same five files: the copied package, the changelog
    // and three .pdc files.
    for (const QStringList& extra : {QStringList(), QStringList({u"feature/x"_s})}) {
        const TExeSandbox::TResult result = Run(extra);
        ASSERT_EQ(result.ExitCode, 0) << result.Out.toStdString() << result.Err.toStdString();
        const QStringList lines = LinesAfterBanner(result);
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.mid(0, 2),
            QStringList({u"Starting in console mode"_s, u"Extraindo Scripts em formato Liquibase!"_s}));
        EXPECT_EQ(lines.last(), u"done."_s);
        EXPECT_EQ(QDir(FSandbox.Path(u"saida"_s)).entryList(QDir::Files, QDir::Name),
            QStringList({u"PKG_A.PCK"_s, u"Script_3.1.0.xml"_s, u"scrdata001_000.pdc"_s, u"scrdata001_001.pdc"_s,
                u"scruser002.pdc"_s}));
    }
    const QByteArray changeLog = ReadFileBytes(Out(u"Script_3.1.0.xml"_s));
    EXPECT_TRUE(changeLog.startsWith("<?xml version=\"1.0\" encoding=\"windows-1252\" ?>\r\n<databaseChangeLog "));
    EXPECT_TRUE(changeLog.endsWith("</databaseChangeLog>\r\n"));
    // Every newline in the changelog must belong to a CRLF pair; a lone LF makes the two counts
    // differ.
    EXPECT_EQ(changeLog.count('\n'), changeLog.count("\r\n"));
    // The stored changeset keeps its author ANA and gains the id project_version_block_order, here
    // ERP_3.1.0_4_1.
    EXPECT_TRUE(changeLog.contains("<changeSet author=\"ANA\" id=\"ERP_3.1.0_4_1\">"));
    EXPECT_VALID_CHANGELOG(Out(u"Script_3.1.0.xml"_s));
}

TEST_F(GetVersaoLbTest, FatalErrorsEndWith101AndLeaveNoChangelog)
{
    const struct {
        int Type;
        QString Script;
        QString Message;
    } cases[] = {
        {2, u"PROMPT nada"_s,
            u"Erro ao gerar script Bloco: DML/DDL, Id: ERP_3.1.0_2_1, Autor: ADMIN \r\n"
            "<< Script nao possui comandos validos ou bloco incorreto >>\n"_s},
        {4, u"@PKG_B.PCK;"_s, u"Erro ao Baixar o Obj PKG_B.PCK ! Verifique as configurações e o script!!\n"_s},
    };
    // Each case clears the scripts and deletes saida first, so neither a script nor a changelog
    // left by an earlier case can affect this run's checks.
    for (const auto& c : cases) {
        FSession.Execute(u"DELETE FROM SCRSCRI"_s);
        QDir(FSandbox.Path(u"saida"_s)).removeRecursively();
        Script(2, c.Type, 1, c.Script);
        const TExeSandbox::TResult result = Run();
        EXPECT_EQ(result.ExitCode, 101) << c.Script.toStdString();
        // Each message must close the output, and "done." must not appear, so the run stops at the
        // first fatal script.
        EXPECT_TRUE(result.Out.endsWith(c.Message)) << result.Out.toStdString();
        EXPECT_FALSE(result.Out.contains(u"done."_s));
        EXPECT_FALSE(QFileInfo::exists(Out(u"Script_3.1.0.xml"_s)));
    }
}

TEST_F(GetVersaoLbTest, StoredChangeSetThatDoesNotParseEndsWithStatus1AndAnEmptyChangelog)
{
    // The stored changeset is cut off after its opening tag, so it cannot be parsed as XML.
    Script(2, 1, 1, u"SELECT 1 FROM DUAL"_s, u"<changeSet author=\"ANA\""_s);
    const TExeSandbox::TResult result = Run();
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(result.Err.startsWith(u"EXMLParseError: "_s)) << result.Err.toStdString();
    EXPECT_FALSE(result.Out.contains(u"done."_s));
    // The changelog file is still created, but it ends up with no bytes in it.
    EXPECT_EQ(ReadFileBytes(Out(u"Script_3.1.0.xml"_s)), QByteArray());
}

// A load script whose LOAD lines (no SQL, no terminator) SQL*Plus leaves unrun at the blank line
// after each: only the ALTER TABLE is written, and each dropped line is named on the console.
TEST_F(GetVersaoLbTest, ABlankLineEndsAnUnterminatedStatementThatIsNotWrittenButNamed)
{
    Script(2, 2, 1,
        u"Prompt ******  Populating COSTS table ....\r\nLOAD costs costs.csv\r\n\r\n"
        "rem *************************** insert data into the CUSTOMERS table\r\n\r\n"
        "Prompt ******  Populating CUSTOMERS table ....\r\nLOAD customers customers.csv\r\n\r\n"
        "Prompt ******  Enabling table constraints\r\n\r\n"
        "ALTER TABLE times\r\n   MODIFY CONSTRAINT times_pk ENABLE NOVALIDATE;\r\n"_s);
    const TExeSandbox::TResult result = Run();
    ASSERT_EQ(result.ExitCode, 0) << result.Out.toStdString() << result.Err.toStdString();
    const QString warning = u"Aviso: no script ERP_3.1.0_2_1 (scrdata001.pdc), o comando sem terminador antes de uma "
                            "linha em branco não foi gravado, pois o SQL*Plus não o executa: "_s;
    const QStringList lines = LinesAfterBanner(result);
    // Only the two LOAD lines draw a warning. The Prompt and rem lines are dropped without one.
    EXPECT_EQ(lines.filter(u"Aviso"_s),
        QStringList({warning + u"LOAD costs costs.csv"_s, warning + u"LOAD customers customers.csv"_s}));
    EXPECT_EQ(lines.last(), u"done."_s);
    EXPECT_EQ(QDir(FSandbox.Path(u"saida"_s)).entryList(QDir::Files, QDir::Name),
        QStringList({u"Script_3.1.0.xml"_s, u"scrdata001_000.pdc"_s}));
    // The ALTER TABLE keeps its CRLF line breaks, but the written statement has no terminating
    // semicolon.
    EXPECT_EQ(ReadFileBytes(Out(u"scrdata001_000.pdc"_s)),
        QByteArray("ALTER TABLE times\r\n   MODIFY CONSTRAINT times_pk ENABLE NOVALIDATE\r\n"));
    EXPECT_EQ(ReadFileBytes(Out(u"Script_3.1.0.xml"_s)).count("<sqlFile "), 1);
    EXPECT_VALID_CHANGELOG(Out(u"Script_3.1.0.xml"_s));
}

// The demo catalogue's version, whose object block loads a Java archive, generates whole, and
// Liquibase reads it.
TEST(GetVersaoLbDemo, TheDemoVersionGenerates)
{
    TExeSandbox sandbox;
    sandbox.WriteSettings(u"[SESSAO]\nLogonDatabase=demo\n"_s);
    ASSERT_EQ(sandbox.Run({u"-CRIACATALOGO"_s}).ExitCode, 0);
    QString sql = QString::fromUtf8(ReadFileBytes(QStringLiteral(BRIMLOW_SOURCE_DIR "/demo/demo.sql")));
    sql.replace(u"@FONTES@"_s, QStringLiteral("file://" BRIMLOW_SOURCE_DIR "/demo/fontes"));
    QProcess sqlite;
    // The SQL is fed to the sqlite3 command-line tool on standard input. The tool must be on the
    // PATH, and it gets 60 seconds to finish.
    sqlite.start(u"sqlite3"_s, {sandbox.Path(u"demo.sqlite"_s)});
    sqlite.write(sql.toUtf8());
    sqlite.closeWriteChannel();
    ASSERT_TRUE(sqlite.waitForFinished(60000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();

    const TExeSandbox::TResult result = sandbox.Run({u"-GETVERSAO_LB"_s, u"TESSMAR"_s, u"22.6.2"_s, u"saida"_s});
    ASSERT_EQ(result.ExitCode, 0) << result.Out.toStdString() << result.Err.toStdString();
    EXPECT_TRUE(result.Out.contains(
        u"Comando plugin lua -LOADJAVA LeitorXml.jar em executeCommand, com o arquivo LeitorXml.jar\n"_s));
    // The Java archive must come out byte-for-byte equal to the one in the demo sources.
    EXPECT_EQ(ReadFileBytes(sandbox.Path(u"saida/LeitorXml.jar"_s)),
        ReadFileBytes(QStringLiteral(BRIMLOW_SOURCE_DIR "/demo/fontes/java/LeitorXml.jar")));
    EXPECT_LIQUIBASE_ACCEPTS(sandbox.Path(u"saida/Script_22.6.2.xml"_s));
    EXPECT_VALID_CHANGELOG(sandbox.Path(u"saida/Script_22.6.2.xml"_s));
}
