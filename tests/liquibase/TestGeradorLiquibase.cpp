// The Liquibase writer on a real catalogue file: layout, ids, comments, file names, stored
// changeSets, object files from a local source folder, failures, reproducibility and the
// revision export.
#include "LiquibaseTestSupport.h"
#include "frame/UAmbiente.h"
#include "frame/UConsole.h"
#include "frame/UData.h"
#include "frame/UErros.h"
#include "liquibase/UGeradorLiquibase.h"
#include "liquibase/USqlPlusSplitter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixed time returned by the clock hook on every run. It shows in the header comment of
// C_CABECALHO, and the reproducibility test moves it one hour ahead.
const QDateTime C_AGORA(QDate(2024, 7, 1), QTime(8, 9, 10));

QString Text(const QString& AFileName)
{
    // Decodes the file's bytes as windows-1252, the code page the changelog declares by default.
    return QStringDecoder("windows-1252").decode(ReadFileBytes(AFileName));
}

// The file's text as the writer must have written it: every line ended by CR LF.
QString AsWritten(const QString& AText)
{
    QString text;
    // Every line, the last one included, gets CR LF, so a script without a final line break is
    // still expected to end with one.
    for (const QString& line : SplitLines(AText))
        text += line + u"\r\n"_s;
    return text;
}

// Runs AAction and turns an exception of the caught base error type into "Kind: message". It
// returns "(no error)" when nothing is thrown; exceptions of other types pass through.
QString MessageOf(const std::function<void()>& AAction)
{
    try {
        AAction();
    } catch (const EBrimlowError& e) {
        // Kind is a narrow string, so it is widened from Latin-1 before the message is joined to
        // it.
        return QString::fromLatin1(e.Kind()) + u": "_s + e.Message();
    }
    return u"(no error)"_s;
}

// A package file holding the package header and its body.
const QByteArray C_PACOTE = "CREATE OR REPLACE PACKAGE PKG_X IS\n"
                            "  PROCEDURE P; -- %_VERSAO_%\n"
                            "END PKG_X;\n"
                            "/\n"
                            "CREATE OR REPLACE PACKAGE BODY PKG_X IS\n"
                            "  PROCEDURE P IS\n"
                            "  BEGIN\n"
                            "    NULL;\n"
                            "  END;\n"
                            "END PKG_X;\n"
                            "/\n";

// Each test starts from a new test catalogue holding project ERP with version 17.2.0. It also gets
// a temporary source folder holding PKG_X.PCK and PRC_Y.PRC, and an output folder saida inside the
// catalogue folder.
class GeradorLiquibaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads FAgora at each call, so a test can move the clock between runs by
        // assigning FAgora.
        SetRelogio([this] { return FAgora; });
        FCatalogue.AddProject(u"ERP"_s);
        FCatalogue.AddVersion(u"ERP"_s, u"17.2.0"_s, u"17.1.9"_s);
        const QDir root(FSources.path());
        root.mkpath(u"packages"_s);
        root.mkpath(u"procedures"_s);
        WriteFile(root.filePath(u"packages/PKG_X.PCK"_s), C_PACOTE);
        WriteFile(root.filePath(u"procedures/PRC_Y.PRC"_s),
            "CREATE OR REPLACE PROCEDURE PRC_Y IS\nBEGIN\n  NULL;\nEND;\n/\n");
        FCatalogue.SetProjectLocation(u"ERP"_s, {{u"CTRUN"_s, QString(u"file://"_s + FSources.path())}});
        FOut = FCatalogue.Folder() + u"/saida"_s;
    }
    // Resets the clock hook so the fixed time does not reach later tests.
    void TearDown() override { SetRelogio({}); }

    // Adds a script to ERP 17.2.0. ABlock and AOrder become the last two parts of its id, so block
    // 2 order 1 gives ERP_17.2.0_2_1.
    void Script(int ABlock, int AType, int AOrder, const QString& AText, const QVariantMap& AColumns = {})
    {
        FCatalogue.AddScript(u"ERP"_s, u"17.2.0"_s, ABlock, AType, AOrder, AText, AColumns);
    }
    // An empty AOut writes to the fixture's output folder.
    void Gera(const QString& AOut = {})
    {
        TGeradorLiquibase::GeraScriptLiquibase(
            FCatalogue.Session(), u"ERP"_s, u"17.2.0"_s, AOut.isEmpty() ? FOut : AOut, emptyRepoVar.Clear());
    }
    QString Out(const QString& AName) const { return FOut + u'/' + AName; }
    // The changelog is named after the version, Script_<version>.xml.
    QString ChangeLog() const { return Text(Out(u"Script_17.2.0.xml"_s)); }
    // Lists only files, sorted by name, so the expected lists below are written in that order.
    QStringList Files() const { return QDir(FOut).entryList(QDir::Files, QDir::Name); }

    QDateTime FAgora = C_AGORA;
    TTestCatalogue FCatalogue;
    QTemporaryDir FSources;
    QString FOut;
};

// Every changelog starts with this text. It holds the XML declaration naming windows-1252 and the
// root with its namespaces and schema locations, each root line ending in a space before CR LF.
// Then come an oracle dbms precondition and a changeSet with id project_version, whose comment
// carries the project, the version and the clock's time.
const QString C_CABECALHO = u"<?xml version=\"1.0\" encoding=\"windows-1252\" ?>\r\n"
                            "<databaseChangeLog xmlns=\"http://www.liquibase.org/xml/ns/dbchangelog\" \r\n"
                            "                   xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" \r\n"
                            "                   xmlns:ext=\"http://www.liquibase.org/xml/ns/dbchangelog-ext\" \r\n"
                            "                   xsi:schemaLocation=\"http://www.liquibase.org/xml/ns/dbchangelog "
                            "http://www.liquibase.org/xml/ns/dbchangelog/dbchangelog-3.1.xsd \r\n"
                            "                   http://www.liquibase.org/xml/ns/dbchangelog-ext "
                            "http://www.liquibase.org/xml/ns/dbchangelog/dbchangelog-ext.xsd\"> \r\n"
                            "  <preConditions>\r\n"
                            "    <dbms type=\"oracle\" />\r\n"
                            "  </preConditions>\r\n"
                            "  <changeSet id=\"ERP_17.2.0\" author=\"OrvaneBrimlow\">\r\n"
                            "    <comment>Projecto: ERP Version: 17.2.0 Data: 01/07/2024 08:09:10</comment>\r\n"
                            "  </changeSet>\r\n"_s;

} // namespace

TEST_F(GeradorLiquibaseTest, VersionWithoutScriptsHasTheHeaderOnly)
{
    Script(2, 1, 1, u"UPDATE X SET Y = 1"_s, {{u"CSITUSCRI"_s, u"I"_s}});
    Gera();
    EXPECT_EQ(ChangeLog(), C_CABECALHO + u"</databaseChangeLog>\r\n"_s);
    EXPECT_EQ(Files(), QStringList({u"Script_17.2.0.xml"_s}));
    EXPECT_VALID_CHANGELOG(Out(u"Script_17.2.0.xml"_s));
}

// The default changeSet carries dbms, author from CLOGIUSUA, context "release, version" and id
// project_version_block_order, in that order. It holds a version check that marks the changeSet as
// ran, a comment "(block - block description)::Demanda: ATENDIMENTO - user@DDATASCRI date ::
// script", and one sqlFile pointing at the numbered data file.
TEST_F(GeradorLiquibaseTest, DefaultChangeSetLayoutIdAndComment)
{
    Script(2, 1, 1, u"UPDATE X SET Y = 1"_s,
        {{u"ATENDIMENTO"_s, 120}, {u"CLOGIUSUA"_s, u"USER1"_s}, {u"DDATASCRI"_s, u"2024-03-05 10:00:00"_s}});
    Gera();
    EXPECT_EQ(ChangeLog(),
        C_CABECALHO
            + u"  <changeSet dbms=\"oracle\" author=\"USER1\" context=\"release, 17.2.0\" id=\"ERP_17.2.0_2_1\">\r\n"
              "    <preConditions onFailMessage=\"Version ya foi ejecutada en la base!\" onFail=\"MARK_RAN\">\r\n"
              "      <sqlCheck expectedResult=\"0\">SELECT FVERSAO_EXECUTADA('17.2.0') FROM DUAL</sqlCheck>\r\n"
              "    </preConditions>\r\n"
              "    <comment>(2 - 2-CORPO)::Demanda: 120 - USER1@05/03/2024 :: UPDATE X SET Y = 1</comment>\r\n"
              "    <sqlFile stripComments=\"false\" splitStatements=\"false\" relativeToChangelogFile=\"true\" "
              "endDelimiter=\"\" encoding=\"UTF-8\" path=\"scrdata001.pdc\" />\r\n"
              "  </changeSet>\r\n"
              "</databaseChangeLog>\r\n"_s);
    // The data file holds the script's first split command, with CR LF line ends.
    EXPECT_EQ(ReadFileBytes(Out(u"scrdata001.pdc"_s)),
        AsWritten(SplitSqlPlus(u"UPDATE X SET Y = 1"_s).value(0).Text).toLatin1());
    EXPECT_VALID_CHANGELOG(Out(u"Script_17.2.0.xml"_s));
}

// The default changeSets are written as the document printer writes the stored ones: the same
// escapes in attributes and texts, line breaks in texts ended by CR LF like every other line.
TEST_F(GeradorLiquibaseTest, DefaultChangeSetValuesAreEscapedAsThePrinterEscapesThem)
{
    // Puts markup characters into the description of block 2, which the comment quotes.
    FCatalogue.Session().Execute(
        u"UPDATE SCRBLOC SET CDESCBLOC = :D WHERE CIDBLOC = 2"_s, {{u"D"_s, u"A&B <C> \"D\" 'E'"_s}});
    Script(2, 1, 1, u"UPDATE X SET Y = 'a&b<c>'"_s, {{u"CLOGIUSUA"_s, u"us\"&<>'\tr\nx"_s}});
    Gera();
    const QString changeLog = ChangeLog();
    // In attributes, " becomes &quot;, & becomes &amp;, < becomes &lt;, a tab becomes &#09; and LF
    // becomes &#10;. > and ' stay as they are.
    EXPECT_TRUE(changeLog.contains(
        u"<changeSet dbms=\"oracle\" author=\"us&quot;&amp;&lt;>'&#09;r&#10;x\" context=\"release, 17.2.0\" "
        "id=\"ERP_17.2.0_2_1\">\r\n"_s))
        << changeLog.toStdString();
    // In the comment, &, < and > are escaped, quotes and the tab stay, and the LF is written as CR
    // LF. The script part is escaped the same way.
    EXPECT_TRUE(changeLog.contains(u"<comment>(2 - A&amp;B &lt;C&gt; \"D\" 'E')::us\"&amp;&lt;&gt;'\tr\r\n"
                                   "x@05/03/2024 :: UPDATE X SET Y = 'a&amp;b&lt;c&gt;'</comment>\r\n"_s))
        << changeLog.toStdString();
    EXPECT_VALID_CHANGELOG(Out(u"Script_17.2.0.xml"_s));
}

// The comment adds "Demanda: n" for ATENDIMENTO and "Chamado: n" for TAREFA, joined by a comma and
// left out when zero. It keeps only the first line of the script, broken at LF or CR LF. It cuts
// that line to 50 characters: "SELECT '" takes 8 of them, leaving 42 x's.
TEST_F(GeradorLiquibaseTest, CommentsOfTheScripts)
{
    const struct {
        int Atendimento;
        int Tarefa;
        QString Script;
        QString Comment;
    } cases[] = {
        {0, 0, u"SELECT 1 FROM DUAL"_s, u"(2 - 2-CORPO)::user01@05/03/2024 :: SELECT 1 FROM DUAL"_s},
        {7, 9, u"SELECT 2 FROM DUAL"_s,
            u"(2 - 2-CORPO)::Demanda: 7,Chamado: 9 - user01@05/03/2024 :: SELECT 2 FROM DUAL"_s},
        {0, 9, u"SELECT 3\r\nFROM DUAL"_s, u"(2 - 2-CORPO)::Chamado: 9 - user01@05/03/2024 :: SELECT 3"_s},
        {0, 0, u"SELECT 4\nFROM DUAL"_s, u"(2 - 2-CORPO)::user01@05/03/2024 :: SELECT 4"_s},
        {0, 0, u"SELECT '"_s + QString(60, u'x') + u"' FROM DUAL"_s,
            u"(2 - 2-CORPO)::user01@05/03/2024 :: SELECT '"_s + QString(42, u'x')},
    };
    int order = 0;
    // Rising orders give each script its own id and comment.
    for (const auto& c : cases)
        Script(2, 1, ++order, c.Script, {{u"ATENDIMENTO"_s, c.Atendimento}, {u"TAREFA"_s, c.Tarefa}});
    Gera();
    const QString changeLog = ChangeLog();
    for (const auto& c : cases)
        EXPECT_TRUE(changeLog.contains(u"<comment>"_s + c.Comment + u"</comment>"_s)) << c.Comment.toStdString();
    EXPECT_VALID_CHANGELOG(Out(u"Script_17.2.0.xml"_s));
}

// Covers every kind of script in one version: plain inline, split inline, an unknown kind, two
// objects, a user script and a stored changeSet.
TEST_F(GeradorLiquibaseTest, InlineUserObjectAndStoredScriptsMakeAValidChangelog)
{
    const QString inline3 = u"UPDATE A SET B = 1;\nPROMPT passo dois\nUPDATE A SET B = 2;\nUPDATE A SET B = 3;\n"_s;
    Script(1, 1, 1, u"SELECT 1 FROM DUAL"_s);
    Script(2, 2, 1, inline3);
    // A kind the writer knows nothing of gives a changeSet without change.
    FCatalogue.Session().Execute(u"INSERT INTO SCRTIPS (CIDTIPS, CDESCTIPS) VALUES (7, 'OUTRO')"_s);
    Script(2, 7, 2, u"qualquer coisa"_s);
    // A leading @ and a trailing ; are stripped to find the object file; a bare name, as in the
    // next script, works too.
    Script(3, 4, 1, u"@PKG_X.PCK;"_s);
    Script(3, 6, 2, u"PRC_Y.PRC"_s);
    // User scripts get %_PROJETO_% expanded, checked below through the quoted 'ERP'.
    Script(4, 5, 1, u"INSERT INTO LOG VALUES ('%_PROJETO_%');"_s);
    Script(6, 1, 1, u"COMMIT"_s,
        {{u"LIQUIBASE_CHANGESET_XML"_s,
            u"<changeSet id=\"antigo\" author=\"ANA\" context=\"release, %_VERSAO_%\" runAlways=\"true\">\n"
            "  <preConditions onFail=\"MARK_RAN\">\n"
            "    <and><tableExists schemaName=\"\" tableName=\"T\"/><not><rowCount tableName=\"T\" "
            "expectedRows=\"0\"/></not>"
            "<sqlCheck expectedResult=\"0\">SELECT COUNT(*) FROM X WHERE Y = 'schemaName=\"\"'</sqlCheck></and>\n"
            "    <or><tableExists schemaName=\"HR\" tableName=\"U\"/><viewExists viewName=\"V\"/></or>\n"
            "  </preConditions>\n"
            "  <comment>mantido</comment>\n"
            "</changeSet>"_s}});
    Gera();

    // Data and user files take consecutive numbers in block order, and the kind-7 script takes
    // none. Object files keep their own names, with _000 and _001 added when split into commands.
    // Split inline scripts get the same suffixes.
    EXPECT_EQ(Files(),
        QStringList({u"PKG_X_000.PCK"_s, u"PKG_X_001.PCK"_s, u"PRC_Y.PRC"_s, u"Script_17.2.0.xml"_s,
            u"scrdata001.pdc"_s, u"scrdata002_000.pdc"_s, u"scrdata002_001.pdc"_s, u"scrdata002_002.pdc"_s,
            u"scrdata004.pdc"_s, u"scruser003.pdc"_s}));

    // Every written file holds one command of its script, SQL*Plus lines dropped.
    const QList<TSqlPlusCommand> commands = SplitSqlPlus(inline3);
    // PROMPT is an SQL*Plus line and gets no file, so three of the four commands remain.
    QStringList runnable;
    for (const TSqlPlusCommand& command : commands)
        if (command.Kind != TSqlPlusCommandKind::SqlPlus)
            runnable << command.Text;
    ASSERT_EQ(runnable.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Text(Out(u"scrdata002_00%1.pdc"_s.arg(i))), AsWritten(runnable[i]));
    QStringList package;
    // In object files %_VERSAO_% becomes the quoted version, and the package is split at its slash
    // lines into header and body.
    for (const TSqlPlusCommand& command :
        SplitSqlPlus(QString::fromLatin1(C_PACOTE).replace(u"%_VERSAO_%"_s, u"'17.2.0'"_s)))
        package << AsWritten(command.Text);
    EXPECT_EQ(QStringList({Text(Out(u"PKG_X_000.PCK"_s)), Text(Out(u"PKG_X_001.PCK"_s))}), package);
    EXPECT_TRUE(Text(Out(u"scruser003.pdc"_s)).contains(u"'ERP'"_s));

    const QString changeLog = ChangeLog();
    // Returns the changeSet's text from its id attribute up to its closing tag, or an empty string
    // when no changeSet has that id.
    const auto changeSetOf = [&](const QString& AId) {
        const qsizetype start = changeLog.indexOf(u"id=\""_s + AId + u'"');
        return start < 0 ? QString() : changeLog.mid(start, changeLog.indexOf(u"</changeSet>"_s, start) - start);
    };
    const QString objectSet = changeSetOf(u"ERP_17.2.0_3_1"_s);
    // The header file comes before the body file inside the object's changeSet.
    EXPECT_LT(objectSet.indexOf(u"path=\"PKG_X_000.PCK\""_s), objectSet.indexOf(u"path=\"PKG_X_001.PCK\""_s));
    EXPECT_GE(objectSet.indexOf(u"path=\"PKG_X_000.PCK\""_s), 0);
    EXPECT_TRUE(objectSet.contains(u"path=\"PKG_X_001.PCK\""_s));
    EXPECT_TRUE(changeSetOf(u"ERP_17.2.0_3_2"_s).contains(u"path=\"PRC_Y.PRC\""_s));
    // The unknown kind still gets a changeSet with its comment, only without a sqlFile.
    const QString withoutChange = changeSetOf(u"ERP_17.2.0_2_2"_s);
    EXPECT_TRUE(withoutChange.contains(u"<comment>(2 - 2-CORPO)::user01@05/03/2024 :: qualquer coisa</comment>"_s));
    EXPECT_FALSE(withoutChange.contains(u"sqlFile"_s));

    // The stored changeSet: its own attributes and children first, the catalogue id in place of
    // the stored one, its comment kept, macros expanded, empty schemaName marks gone.
    const QString stored = changeSetOf(u"ERP_17.2.0_6_1"_s);
    EXPECT_TRUE(changeLog.contains(u"<changeSet id=\"ERP_17.2.0_6_1\" author=\"ANA\" context=\"release, 17.2.0\" "
                                   "runAlways=\"true\">"_s));
    EXPECT_FALSE(changeLog.contains(u"antigo"_s));
    EXPECT_TRUE(stored.contains(u"<comment>mantido</comment>"_s));
    EXPECT_EQ(stored.count(u"<comment"_s), 1);
    // The empty schemaName inside the and is dropped, while schemaName="HR" stays.
    EXPECT_TRUE(stored.contains(u"<tableExists tableName=\"T\" />"_s));
    EXPECT_TRUE(stored.contains(u"<tableExists schemaName=\"HR\" tableName=\"U\" />"_s));
    EXPECT_TRUE(stored.contains(u"Y = 'schemaName=\"\"'"_s)) << "texts are left alone";
    EXPECT_LT(stored.indexOf(u"</preConditions>"_s), stored.indexOf(u"<comment>mantido"_s));
    // The order is preConditions, then the kept comment, then the appended sqlFile.
    EXPECT_LT(stored.indexOf(u"<comment>mantido"_s), stored.indexOf(u"<sqlFile"_s));
    // No changeSet is written with an xmlns="" mark.
    EXPECT_FALSE(changeLog.contains(u"xmlns=\"\""_s));
    // The changelog is checked both by Liquibase itself and against the schema.
    EXPECT_LIQUIBASE_ACCEPTS(Out(u"Script_17.2.0.xml"_s));
    EXPECT_VALID_CHANGELOG(Out(u"Script_17.2.0.xml"_s));
}

// Numbers follow block then order, not the order in which scripts were added. Block 1 gets 001,
// block 2 orders 1 and 3 get 002 and 003, and the user script in block 4 gets 004.
TEST_F(GeradorLiquibaseTest, DataAndUserFilesShareOneNumbering)
{
    Script(2, 1, 1, u"UPDATE A SET B = 1"_s);
    Script(2, 1, 3, u"UPDATE A SET B = 3"_s);
    Script(4, 5, 1, u"UPDATE A SET B = 2"_s);
    Script(1, 3, 1, u"BEGIN NULL; END;\n/\n"_s);
    Gera();
    EXPECT_EQ(Files(),
        QStringList({u"Script_17.2.0.xml"_s, u"scrdata001.pdc"_s, u"scrdata002.pdc"_s, u"scrdata003.pdc"_s,
            u"scruser004.pdc"_s}));
    // File 003 holds the script of order 3, showing that the numbers are a running count and not
    // the order value.
    EXPECT_TRUE(Text(Out(u"scrdata003.pdc"_s)).contains(u"B = 3"_s));
    EXPECT_VALID_CHANGELOG(Out(u"Script_17.2.0.xml"_s));
}

// The UTF-8 byte order mark is dropped, the text is decoded as UTF-8, and it is written back in
// UTF-8 with its CR LF ends.
TEST_F(GeradorLiquibaseTest, ObjectFileWithByteOrderMarkIsReadInItsEncoding)
{
    WriteFile(FSources.path() + u"/procedures/PRC_Y.PRC"_s,
        "\xEF\xBB\xBF"
        "CREATE OR REPLACE PROCEDURE PRC_Y IS\r\nBEGIN\r\n  NULL; -- a\xC3\xA7\xC3\xA3o\r\nEND;\r\n/\r\n");
    Script(3, 4, 1, u"PRC_Y.PRC"_s);
    Gera();
    const QByteArray written = ReadFileBytes(Out(u"PRC_Y.PRC"_s));
    EXPECT_TRUE(written.startsWith("CREATE OR REPLACE PROCEDURE PRC_Y IS\r\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("-- a\xC3\xA7\xC3\xA3o\r\n")) << "written in UTF-8, as its sqlFile declares";
}

TEST_F(GeradorLiquibaseTest, SqlFilesAreWrittenInTheEncodingTheirSqlFileDeclares)
{
    Script(2, 1, 1, u"UPDATE A SET B = 'Ação €'"_s);
    Gera();
    EXPECT_TRUE(ChangeLog().contains(u"encoding=\"UTF-8\" path=\"scrdata001.pdc\""_s));
    // ç, ã and € come out as UTF-8 bytes, with CR LF added after the last line.
    EXPECT_EQ(ReadFileBytes(Out(u"scrdata001.pdc"_s)), "UPDATE A SET B = 'A\xC3\xA7\xC3\xA3o \xE2\x82\xAC'\r\n");
}

// The changelog declares the code page it is written in: "€", "…" and curly quotes are bytes of
// windows-1252 that a reader told ISO-8859-1 would take for control characters. xmllint and
// Liquibase read back the comment as written.
TEST_F(GeradorLiquibaseTest, TheDeclarationNamesTheCodePageTheChangelogIsWrittenIn)
{
    // €, … and the curly quotes exist in windows-1252 but not in ISO-8859-1, while ç exists in
    // both.
    const QString script = u"UPDATE T SET D = 'Preço € … “novo”'"_s;
    Script(2, 1, 1, script);
    const QString comment = u"(2 - 2-CORPO)::user01@05/03/2024 :: "_s;
    const struct {
        QString Setting;
        QString Declared;
        QString Read;
    } cases[] = {
        {{}, u"windows-1252"_s, script},
        {u"cp1252"_s, u"windows-1252"_s, script},
        {u"latin1"_s, u"ISO-8859-1"_s, u"UPDATE T SET D = 'Preço ? ? ?novo?'"_s},
        {u"UTF-8"_s, u"UTF-8"_s, script},
    };
    for (const auto& c : cases) {
        // A folder each: the settings are cached per file.
        const QTemporaryDir exe;
        // Settings are looked up in the executable folder, which is pointed at a fresh folder
        // holding Codificacao in a SAIDA section.
        SetExecutableFolder(exe.path());
        WriteFile(exe.filePath(u"Brimlow.ini"_s), (u"[SAIDA]\nCodificacao="_s + c.Setting + u'\n').toUtf8());
        Gera();
        SetExecutableFolder({});
        const QByteArray changeLog = ReadFileBytes(Out(u"Script_17.2.0.xml"_s));
        // An empty setting and cp1252 both declare windows-1252, latin1 declares ISO-8859-1, and
        // UTF-8 declares itself.
        EXPECT_TRUE(changeLog.startsWith("<?xml version=\"1.0\" encoding=\"" + c.Declared.toLatin1() + "\" ?>\r\n"))
            << c.Setting.toStdString();
        QProcess xmllint;
        // The XPath matches the comment by local name, so the namespace of the changeSet's
        // children does not matter. Under ISO-8859-1 the characters latin1 lacks come back as ?,
        // while ç survives.
        xmllint.start(u"xmllint"_s,
            {u"--nonet"_s, u"--xpath"_s, u"string(//*[@id='ERP_17.2.0_2_1']/*[local-name()='comment'])"_s,
                Out(u"Script_17.2.0.xml"_s)});
        // Waits at most 60 seconds for xmllint.
        ASSERT_TRUE(xmllint.waitForFinished(60000));
        EXPECT_EQ(QString::fromUtf8(xmllint.readAllStandardOutput()), comment + c.Read + u'\n')
            << c.Setting.toStdString();
    }
    // With the executable folder reset, the default setting applies again. Liquibase's SQL output
    // must carry the comment unchanged as an SQL comment line.
    Gera();
    const TLiquibaseRun liquibase = LiquibaseUpdateSql(Out(u"Script_17.2.0.xml"_s));
    EXPECT_EQ(liquibase.Failure, QString());
    EXPECT_TRUE(liquibase.Sql.contains(u"\n-- "_s + comment + script + u'\n')) << liquibase.Sql.toStdString();
}

// A Java load command, as the artifacts maintenance writes it: the archive beside the changelog
// as it came, the command a changeSet of its own.
TEST_F(GeradorLiquibaseTest, TheJavaLoadCommandChecksOutItsFileAndRunsAsAnExecuteCommand)
{
    QDir(FSources.path()).mkpath(u"java"_s);
    // The length 18 is given so the bytes after the embedded zero are kept: 4 leading bytes, 12
    // for " %_VERSAO_% ", then 0x00 and 0xFF.
    const QByteArray jar("PK\x03\x04 %_VERSAO_% \x00\xFF", 18);
    WriteFile(FSources.path() + u"/java/Leitor.jar"_s, jar);
    // The cmd part becomes the command, and the file part names the file copied beside the
    // changelog.
    Script(3, 4, 1, u"#<cmd>plugin lua -LOADJAVA Leitor.jar</cmd><file>Leitor.jar</file>"_s);
    // Created before the run so that it collects the progress messages the run writes.
    const TAcompanhamentoGravado acompanhamento;
    Gera();
    const QStringList& log = acompanhamento.Pedacos;
    // The archive is copied byte for byte, with %_VERSAO_% left unexpanded.
    EXPECT_EQ(ReadFileBytes(Out(u"Leitor.jar"_s)), jar);
    const QString changeLog = ChangeLog();
    // The first word becomes the executable, and each following word becomes an arg.
    EXPECT_TRUE(changeLog.contains(u"<executeCommand executable=\"plugin\">\r\n"_s)) << changeLog.toStdString();
    EXPECT_TRUE(changeLog.contains(u"<arg value=\"lua\" />\r\n"_s));
    EXPECT_TRUE(changeLog.contains(u"<arg value=\"-LOADJAVA\" />\r\n"_s));
    EXPECT_TRUE(changeLog.contains(u"<arg value=\"Leitor.jar\" />\r\n"_s));
    EXPECT_FALSE(changeLog.contains(u"sqlFile"_s));
    EXPECT_TRUE(log.contains(u"Comando plugin lua -LOADJAVA Leitor.jar em executeCommand, com o arquivo Leitor.jar"_s))
        << log.join(u'|').toStdString();
    EXPECT_VALID_CHANGELOG(Out(u"Script_17.2.0.xml"_s));
}

TEST_F(GeradorLiquibaseTest, AStoredChangeSetNestedTooDeeplyIsRefusedNamingItsRow)
{
    // changeSet and preConditions count as two levels, so 98 nested and elements reach exactly 100
    // and pass. 10000 and 100000 are refused with a message naming the script's id.
    const auto aninhado = [](int ANiveis) {
        return u"<changeSet author=\"A\"><preConditions>"_s + u"<and>"_s.repeated(ANiveis)
            + u"</and>"_s.repeated(ANiveis) + u"</preConditions></changeSet>"_s;
    };
    for (const int niveis : {100000, 10000, 98}) {
        SCOPED_TRACE(niveis);
        // A fresh catalogue per case, so each run sees only its own script.
        TTestCatalogue catalogue;
        catalogue.AddProject(u"ERP"_s);
        catalogue.AddVersion(u"ERP"_s, u"17.2.0"_s);
        catalogue.AddScript(u"ERP"_s, u"17.2.0"_s, 2, 1, 1, u"SELECT 1 FROM DUAL"_s,
            {{u"LIQUIBASE_CHANGESET_XML"_s, aninhado(niveis)}});
        const QString message = MessageOf([&] {
            TGeradorLiquibase::GeraScriptLiquibase(
                catalogue.Session(), u"ERP"_s, u"17.2.0"_s, catalogue.Folder() + u"/saida"_s, emptyRepoVar.Clear());
        });
        EXPECT_EQ(message,
            niveis > 98 ? u"EXMLParseError: changeSet do script ERP_17.2.0_2_1: documento aninhado além de 100 níveis"_s
                        : u"(no error)"_s);
    }
}

// Characters XML 1.0 cannot hold: dropped from comments, refused elsewhere with the row named.
TEST_F(GeradorLiquibaseTest, CharactersXmlCannotHoldAreDroppedFromCommentsAndRefusedElsewhere)
{
    struct TCase {
        QString Script;
        QVariantMap Columns;
        QString Bloco;
        QString Message;
    };
    // Control characters in the script text or the block description are removed from the comment
    // without error. In author, or in a stored context written as a character reference, they stop
    // the run with the id and the attribute named.
    const TCase cases[] = {
        {u"SELECT 1\x01 FROM DUAL"_s, {}, u"CORPO"_s, u"(no error)"_s},
        {u"SELECT 1 FROM DUAL"_s, {}, u"COR\x02PO"_s, u"(no error)"_s},
        {u"SELECT 1 FROM DUAL"_s,
            {{u"CLOGIUSUA"_s,
                u"us\x03"
                "er"_s}},
            u"CORPO"_s, u"EBrimlowError: Script ERP_17.2.0_2_1: author contém caracteres que o XML não admite"_s},
        {u"SELECT 1 FROM DUAL"_s, {{u"LIQUIBASE_CHANGESET_XML"_s, u"<changeSet author=\"A\" context=\"x&#1;\"/>"_s}},
            u"CORPO"_s, u"EBrimlowError: Script ERP_17.2.0_2_1: context contém caracteres que o XML não admite"_s},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message.toStdString());
        TTestCatalogue catalogue;
        catalogue.AddProject(u"ERP"_s);
        catalogue.AddVersion(u"ERP"_s, u"17.2.0"_s);
        catalogue.Session().Execute(u"UPDATE SCRBLOC SET CDESCBLOC = :D WHERE CIDBLOC = 2"_s, {{u"D"_s, c.Bloco}});
        catalogue.AddScript(u"ERP"_s, u"17.2.0"_s, 2, 1, 1, c.Script, c.Columns);
        // FOut is repointed so ChangeLog and Out read this case's output.
        FOut = catalogue.Folder() + u"/saida"_s;
        EXPECT_EQ(MessageOf([&] {
            TGeradorLiquibase::GeraScriptLiquibase(
                catalogue.Session(), u"ERP"_s, u"17.2.0"_s, FOut, emptyRepoVar.Clear());
        }),
            c.Message);
        if (c.Message == u"(no error)"_s) {
            EXPECT_TRUE(ChangeLog().contains(u"(2 - CORPO)::"_s)) << ChangeLog().toStdString();
            EXPECT_TRUE(ChangeLog().contains(u":: SELECT 1 FROM DUAL</comment>"_s)) << ChangeLog().toStdString();
            EXPECT_VALID_CHANGELOG(Out(u"Script_17.2.0.xml"_s));
        }
    }
}

TEST_F(GeradorLiquibaseTest, AChangelogThatIsNotWellFormedIsNeverReportedDone)
{
    // The parser of stored changeSets lets a repeated attribute through; reading back catches it.
    Script(2, 1, 1, u"SELECT 1 FROM DUAL"_s,
        {{u"LIQUIBASE_CHANGESET_XML"_s, u"<changeSet author=\"A\">\n<comment>um\ndois</comment></changeSet>"_s}});
    // The repeated author passes the parser of stored changeSets. The whole changelog is written
    // and then read back, and that read reports the fault.
    Script(2, 1, 2, u"SELECT 2 FROM DUAL"_s,
        {{u"LIQUIBASE_CHANGESET_XML"_s, u"<changeSet author=\"A\" author=\"B\"/>"_s}});
    Script(2, 1, 3, u"SELECT 3 FROM DUAL"_s);
    const QString message = MessageOf([&] { Gera(); });
    const QStringList lines = Text(Out(u"Script_17.2.0.xml"_s)).split(u"\r\n"_s);
    // The 1-based line of the faulty changeSet in the written file. That file also holds the line
    // break inside the first script's comment, which the reported line must count.
    const qsizetype line = lines.indexOf(QRegularExpression(u".*author=\"B\".*"_s)) + 1;
    EXPECT_EQ(message,
        u"EAbortError: O changelog gravado "_s + Out(u"Script_17.2.0.xml"_s)
            + u" não é um XML bem formado: Attribute 'author' redefined. (linha %1)"_s.arg(line));
    // The header alone fills the first lines, so a line past 10 points into the written changelog
    // and not into the stored text.
    EXPECT_GT(line, 10) << "the changelog's own line, the whole changelog written";
    EXPECT_TRUE(lines.contains(u"  </changeSet>"_s));
}

// The faults the parser of stored changeSets lets through (a prefix never declared, on an
// element or an attribute; an attribute repeated below the changeSet) are caught, also after a
// stored changeSet the check had no need to read.
TEST_F(GeradorLiquibaseTest, EveryFaultThePrintedChangeSetCanHoldIsCaught)
{
    // An undeclared prefix on an element, an undeclared prefix on an attribute, and an attribute
    // repeated on a child.
    const QString faltas[] = {
        u"<changeSet author=\"A\"><x:sql>SELECT 1 FROM DUAL</x:sql></changeSet>"_s,
        u"<changeSet author=\"A\" x:runAlways=\"true\"/>"_s,
        u"<changeSet author=\"A\"><sql dbms=\"oracle\" dbms=\"h2\">SELECT 1 FROM DUAL</sql></changeSet>"_s,
    };
    int ordem = 0;
    for (const QString& falta : faltas) {
        SCOPED_TRACE(falta.toStdString());
        // All scripts are removed, so each round holds just its pair; ordem keeps rising across
        // rounds.
        FCatalogue.Session().Execute(u"DELETE FROM SCRSCRI"_s);
        Script(2, 1, ++ordem, u"SELECT 1 FROM DUAL"_s,
            {{u"LIQUIBASE_CHANGESET_XML"_s, u"<changeSet author=\"A\"><comment>um</comment></changeSet>"_s}});
        Script(2, 1, ++ordem, u"SELECT 2 FROM DUAL"_s, {{u"LIQUIBASE_CHANGESET_XML"_s, falta}});
        EXPECT_TRUE(MessageOf([&] { Gera(); })
                        .startsWith(u"EAbortError: O changelog gravado "_s + Out(u"Script_17.2.0.xml"_s)
                            + u" não é um XML bem formado: "_s));
    }
}

// Catalogue values inside SQL literals of the changelog are quoted like every other literal.
TEST_F(GeradorLiquibaseTest, TheVersionInTheSqlCheckHasItsQuotesDoubled)
{
    // The quote in the version tests the quoting of SQL literals; the changelog file name carries
    // the quote as it is.
    FCatalogue.AddVersion(u"ERP"_s, u"1'2"_s);
    FCatalogue.AddScript(u"ERP"_s, u"1'2"_s, 2, 1, 1, u"SELECT 1 FROM DUAL"_s);
    FCatalogue.AddScript(u"ERP"_s, u"1'2"_s, 2, 1, 2, u"SELECT 2 FROM DUAL"_s,
        {{u"LIQUIBASE_CHANGESET_XML"_s,
            u"<changeSet author=\"A\" context=\"v%_VERSAO_%\"><preConditions><sqlCheck expectedResult=\"0\">"
            "SELECT FVERSAO_EXECUTADA('%_VERSAO_%') FROM DUAL</sqlCheck></preConditions></changeSet>"_s}});
    TGeradorLiquibase::GeraScriptLiquibase(FCatalogue.Session(), u"ERP"_s, u"1'2"_s, FOut, emptyRepoVar.Clear());
    const QString changeLog = Text(Out(u"Script_1'2.xml"_s));
    // Both the default check and the stored one, after %_VERSAO_% expansion, hold the version with
    // its quote doubled.
    EXPECT_EQ(changeLog.count(u"SELECT FVERSAO_EXECUTADA('1''2') FROM DUAL"_s), 2) << changeLog.toStdString();
    EXPECT_TRUE(changeLog.contains(u"context=\"v1'2\""_s)) << "outside SQL the value stays as it is";
}

// Only an attribute named exactly schemaName is dropped when empty.
TEST_F(GeradorLiquibaseTest, AttributesEndingInSchemaNameSurvive)
{
    Script(2, 1, 1, u"SELECT 1 FROM DUAL"_s,
        {{u"LIQUIBASE_CHANGESET_XML"_s,
            u"<changeSet author=\"A\"><addForeignKeyConstraint baseTableSchemaName=\"\" baseTableName=\"T\" "
            "baseColumnNames=\"C\" constraintName=\"FK\" referencedTableName=\"R\" referencedColumnNames=\"ID\"/>"
            "</changeSet>"_s}});
    Gera();
    EXPECT_TRUE(ChangeLog().contains(u"<addForeignKeyConstraint baseTableSchemaName=\"\" baseTableName=\"T\""_s));
    EXPECT_VALID_CHANGELOG(Out(u"Script_17.2.0.xml"_s));
}

TEST_F(GeradorLiquibaseTest, MacroValuesInStoredChangeSetsAreTextNotMarkup)
{
    FCatalogue.AddProject(u"P&D\"<"_s);
    FCatalogue.AddVersion(u"P&D\"<"_s, u"1.0"_s);
    FCatalogue.AddScript(u"P&D\"<"_s, u"1.0"_s, 2, 1, 1, u"SELECT 1 FROM DUAL"_s,
        {{u"LIQUIBASE_CHANGESET_XML"_s,
            u"<changeSet author=\"A\" context=\"%_PROJETO_% %_VERSAO_UNDER_%\"><preConditions>"
            "<sqlCheck expectedResult=\"0\">SELECT '%_PROJETO_%' FROM DUAL</sqlCheck></preConditions>"
            "<comment><![CDATA[%_PROJETO_%]]></comment></changeSet>"_s}});
    TGeradorLiquibase::GeraScriptLiquibase(FCatalogue.Session(), u"P&D\"<"_s, u"1.0"_s, FOut, emptyRepoVar.Clear());
    const QString changeLog = Text(Out(u"Script_1.0.xml"_s));
    // Macro values in attributes are escaped as attribute text. %_VERSAO_UNDER_% gives the version
    // with dots turned to underscores, 1.0 to 1_0. The id is built from the project name and
    // escaped the same way.
    EXPECT_TRUE(changeLog.contains(
        u"<changeSet author=\"A\" context=\"P&amp;D&quot;&lt; 1_0\" id=\"P&amp;D&quot;&lt;_1.0_2_1\">"_s))
        << changeLog.toStdString();
    EXPECT_TRUE(changeLog.contains(u">SELECT 'P&amp;D\"&lt;' FROM DUAL</sqlCheck>"_s));
    // Inside CDATA the expanded value is written raw.
    EXPECT_TRUE(changeLog.contains(u"<comment><![CDATA[P&D\"<]]></comment>"_s));
    EXPECT_VALID_CHANGELOG(Out(u"Script_1.0.xml"_s));
}

TEST_F(GeradorLiquibaseTest, RegeneratingGivesTheSameBytesApartFromTheDate)
{
    Script(2, 2, 1, u"UPDATE A SET B = 1;\nUPDATE A SET B = 2;\n"_s);
    Script(3, 4, 1, u"PKG_X.PCK"_s);
    Script(4, 5, 1, u"SELECT '%_DATA_%' FROM DUAL"_s);
    Script(6, 1, 1, u"COMMIT"_s,
        {{u"LIQUIBASE_CHANGESET_XML"_s, u"<changeSet author=\"A\"><comment>c</comment></changeSet>"_s}});
    // Two runs at the same time into different folders, then a third one an hour later.
    const QString other = FCatalogue.Folder() + u"/outra"_s;
    Gera();
    Gera(other);
    FAgora = C_AGORA.addSecs(3600);
    const QString later = FCatalogue.Folder() + u"/depois"_s;
    Gera(later);
    ASSERT_EQ(QDir(other).entryList(QDir::Files, QDir::Name), Files());
    for (const QString& name : Files()) {
        EXPECT_EQ(ReadFileBytes(Out(name)), ReadFileBytes(other + u'/' + name)) << name.toStdString();
        QByteArray laterBytes = ReadFileBytes(later + u'/' + name);
        // The clock time is the only difference allowed, so putting the earlier time back must
        // give identical bytes for every file.
        laterBytes.replace("09:09:10", "08:09:10");
        EXPECT_EQ(ReadFileBytes(Out(name)), laterBytes) << name.toStdString();
    }
    EXPECT_VALID_CHANGELOG(Out(u"Script_17.2.0.xml"_s));
}

// Each case adds an order-0 script before the failing one. A type-3 script with only SQL*Plus
// lines and an empty type-5 script report id and author under a label that follows the type. A
// missing object, and a path leaving the source folder, report the name given. Unparseable stored
// XML throws EXMLParseError.
TEST_F(GeradorLiquibaseTest, FailuresStopTheRunWithTheirTexts)
{
    const struct {
        int Type;
        QString Script;
        QVariant Stored;
        QString Message;
    } cases[] = {
        {3, u"PROMPT nada\nSET DEFINE OFF\n"_s, {},
            u"EAbortError: Erro ao gerar script Bloco: DML/DDL, Id: ERP_17.2.0_2_1, Autor: user01 \r\n"
            "<< Script nao possui comandos validos ou bloco incorreto >>"_s},
        {5, u""_s, {},
            u"EAbortError: Erro ao gerar script Bloco: @Embarcado, Id: ERP_17.2.0_2_1, Autor: user01 \r\n"
            "<< Script nao possui comandos validos ou bloco incorreto >>"_s},
        {4, u"@PKG_NAO_EXISTE.PCK;"_s, {},
            u"EAbortError: Erro ao Baixar o Obj PKG_NAO_EXISTE.PCK ! Verifique as configurações e o script!!"_s},
        {4, u"../fora/PKG_X.PCK"_s, {},
            u"EAbortError: Erro ao Baixar o Obj ../fora/PKG_X.PCK ! Verifique as configurações e o script!!"_s},
        {1, u"SELECT 1 FROM DUAL"_s, u"<changeSet author=\"A\">"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script.toStdString());
        TTestCatalogue catalogue;
        catalogue.AddProject(u"ERP"_s);
        catalogue.AddVersion(u"ERP"_s, u"17.2.0"_s);
        catalogue.SetProjectLocation(u"ERP"_s, {{u"CTRUN"_s, QString(u"file://"_s + FSources.path())}});
        // Written first, so its data file shows that output made before the failure is kept.
        catalogue.AddScript(u"ERP"_s, u"17.2.0"_s, 2, 1, 0, u"SELECT 0 FROM DUAL"_s);
        catalogue.AddScript(u"ERP"_s, u"17.2.0"_s, 2, c.Type, 1, c.Script, {{u"LIQUIBASE_CHANGESET_XML"_s, c.Stored}});
        const QString out = catalogue.Folder() + u"/saida"_s;
        const QString message = MessageOf([&] {
            TGeradorLiquibase::GeraScriptLiquibase(
                catalogue.Session(), u"ERP"_s, u"17.2.0"_s, out, emptyRepoVar.Clear());
        });
        if (c.Message.isEmpty())
            EXPECT_TRUE(message.startsWith(u"EXMLParseError: "_s)) << message.toStdString();
        else
            EXPECT_EQ(message, c.Message);
        // After any of these failures the changelog reads back as no bytes.
        EXPECT_EQ(ReadFileBytes(out + u"/Script_17.2.0.xml"_s), QByteArray()) << "the changelog is left empty";
        EXPECT_TRUE(QFileInfo::exists(out + u"/scrdata001.pdc"_s)) << "files written before the failure stay";
    }
}

TEST_F(GeradorLiquibaseTest, AFileThatCannotBeWrittenIsNamed)
{
    Script(2, 1, 1, u"SELECT 1 FROM DUAL"_s);
    // A directory at the data file's path makes the write fail. The message names the path, then "
    // -> " and the cause.
    QDir().mkpath(Out(u"scrdata001.pdc"_s));
    const QString message = MessageOf([&] { Gera(); });
    EXPECT_TRUE(message.startsWith(u"EAbortError: Error ao Grabar "_s + Out(u"scrdata001.pdc"_s) + u" -> "_s))
        << message.toStdString();
}

TEST_F(GeradorLiquibaseTest, ConcatTextIFTrue)
{
    QString text;
    // A false flag adds nothing, whatever the separator.
    TGeradorLiquibase::ConcatTextIFTrue(false, u"a"_s, text, u","_s);
    EXPECT_EQ(text, QString());
    // On empty text the separator is skipped, giving "a".
    TGeradorLiquibase::ConcatTextIFTrue(true, u"a"_s, text, u","_s);
    TGeradorLiquibase::ConcatTextIFTrue(false, u"b"_s, text, u","_s);
    // The separator passed with the added piece goes before it, giving "a - c".
    TGeradorLiquibase::ConcatTextIFTrue(true, u"c"_s, text, u" - "_s);
    EXPECT_EQ(text, u"a - c"_s);
}

TEST_F(GeradorLiquibaseTest, RevisionExportWritesEveryVersionFrom1711AndTheMaster)
{
    // 17.0.9 lies below the first exported version, and 17.3.0, added with I, is left out.
    FCatalogue.AddVersion(u"ERP"_s, u"17.0.9"_s);
    FCatalogue.AddVersion(u"ERP"_s, u"17.10.0"_s);
    FCatalogue.AddVersion(u"ERP"_s, u"17.1.1"_s);
    FCatalogue.AddVersion(u"ERP"_s, u"17.3.0"_s, {}, u"I"_s);
    Script(2, 1, 1, u"SELECT 1 FROM DUAL"_s);
    QStringList renewed;
    const QString base = FCatalogue.Folder() + u"/revisoes"_s;
    // The callback is called once per version written, in version order.
    TGeradorLiquibase::GeraRevisoes(
        FCatalogue.Session(), u"ERP"_s, base, [&](const QString& AVersao) { renewed << AVersao; });
    // Versions compare part by part as numbers, so 17.10.0 comes after 17.2.0.
    EXPECT_EQ(renewed, QStringList({u"17.1.1"_s, u"17.2.0"_s, u"17.10.0"_s}));
    // The folder listing sorts by name, so 17.10.0 comes before 17.2.0 here.
    EXPECT_EQ(QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
        QStringList({u"Tessmar_17.1.1"_s, u"Tessmar_17.10.0"_s, u"Tessmar_17.2.0"_s}));
    EXPECT_TRUE(QFileInfo::exists(base + u"/Tessmar_17.2.0/scrdata001.pdc"_s));
    // The master changelog includes each version's changelog, relative to itself, in version
    // order.
    EXPECT_EQ(Text(base + u"/changeLogNew.xml"_s),
        u"<databaseChangeLog xmlns=\"http://www.liquibase.org/xml/ns/dbchangelog\">\r\n"
        "  <include relativeToChangelogFile=\"true\" file=\"Tessmar_17.1.1/Script_17.1.1.xml\" />\r\n"
        "  <include relativeToChangelogFile=\"true\" file=\"Tessmar_17.2.0/Script_17.2.0.xml\" />\r\n"
        "  <include relativeToChangelogFile=\"true\" file=\"Tessmar_17.10.0/Script_17.10.0.xml\" />\r\n"
        "</databaseChangeLog>\r\n"_s);
    EXPECT_VALID_CHANGELOG(base + u"/changeLogNew.xml"_s);
    for (const QString& version : renewed)
        EXPECT_VALID_CHANGELOG(base + u"/Tessmar_"_s + version + u"/Script_"_s + version + u".xml"_s);
}

TEST_F(GeradorLiquibaseTest, RevisionExportStopsAtAFailingVersionWithoutMaster)
{
    FCatalogue.AddVersion(u"ERP"_s, u"17.1.1"_s);
    // A script with only a PROMPT line has no runnable command and fails.
    FCatalogue.AddScript(u"ERP"_s, u"17.1.1"_s, 2, 1, 1, u"PROMPT so isso"_s);
    const QString base = FCatalogue.Folder() + u"/revisoes"_s;
    EXPECT_TRUE(MessageOf([&] {
        TGeradorLiquibase::GeraRevisoes(FCatalogue.Session(), u"ERP"_s, base, {});
    }).startsWith(u"EAbortError: Erro ao gerar script Bloco: DML/DDL, Id: ERP_17.1.1_2_1"_s));
    // The run stops there, so the later version and the master are never written.
    EXPECT_FALSE(QFileInfo::exists(base + u"/Tessmar_17.2.0"_s));
    EXPECT_FALSE(QFileInfo::exists(base + u"/changeLogNew.xml"_s));
}

TEST_F(GeradorLiquibaseTest, BranchListNeedsAGitLocation)
{
    // The project's location is a local folder; another project has none at all.
    FCatalogue.AddProject(u"SEM"_s);
    FCatalogue.AddVersion(u"SEM"_s, u"1.0"_s);
    for (const QString& project : {u"ERP"_s, u"SEM"_s})
        EXPECT_EQ(MessageOf([&] { TGeradorLiquibase::GetBranchesList(FCatalogue.Session(), project, u"17.2.0"_s); }),
            u"EBrimlowError: Git Repo não encontrado!! Configure o Projeto!!"_s)
            << project.toStdString();
}
