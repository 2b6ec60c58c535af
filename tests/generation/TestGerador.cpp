// The generator on a real catalogue file: the deployment script, user-script files, object
// files from a local source folder, the change-log script and the release notes.
#include "frame/UAmbiente.h"
#include "frame/UData.h"
#include "frame/UErros.h"
#include "frame/UTexto.h"
#include "generation/UGerador.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

// The fixed clock, so every date the generator writes reads 01/07/2024 08:09:10, with the day
// before the month.
const QDateTime C_AGORA(QDate(2024, 7, 1), QTime(8, 9, 10));

QStringList Lines(const QString& AFileName)
{
    const QByteArray bytes = ReadFileBytes(AFileName);
    // Every generated text file must end in CR LF, must not start with the three bytes checked
    // next, and must hold no bare line feed. Failures are reported, and the lines are returned
    // anyway.
    EXPECT_TRUE(bytes.endsWith("\r\n")) << AFileName.toStdString();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "bare line feed in " << AFileName.toStdString();
    // The bytes are decoded as windows-1252, so expected lines can be written as plain text.
    QString text = QStringDecoder("windows-1252").decode(bytes);
    // Chops the final CR LF so split leaves no empty last element; for example, "a\r\nb\r\n" gives
    // ["a", "b"].
    text.chop(2);
    return text.split("\r\n");
}

// Every case runs on both catalogue dialects and expects the same files.
class GeneratorTest : public testing::TestWithParam<TDialetoTeste> {
protected:
    void SetUp() override
    {
        PULA_SEM_SERVIDOR(GetParam());
        // Each case gets a fresh catalogue of its dialect.
        FCatalogue = std::make_unique<TTestCatalogue>(GetParam());
        // The clock is replaced here and restored in TearDown, so C_AGORA does not reach other
        // suites.
        SetRelogio([] { return C_AGORA; });
        FCatalogue->AddProject("ERP");
        // 17.0.9 is what %_VERSAO_REQ_% becomes for version 17.1.1.
        FCatalogue->AddVersion("ERP", "17.1.1", "17.0.9");
        // The output folder sits inside the catalogue's folder; several cases check that it was
        // never made.
        FOut = FCatalogue->Folder() + "/saida";
    }
    void TearDown() override { SetRelogio({}); }

    // A source folder with a package, a procedure and a Java archive.
    void UseLocalSources()
    {
        const QDir root(FSources.path());
        root.mkpath("packages");
        root.mkpath("procedures");
        root.mkpath("java");
        WriteFile(root.filePath("packages/PKG_FOO.PCK"), "-- %_VERSAO_% %_FILE_REVISION_%\nBODY\n");
        WriteFile(root.filePath("procedures/prc_bar.prc"), "PROC %_VERSAO_%\n");
        WriteFile(root.filePath("java/a.jar"), "JAR %_VERSAO_%");
        // Points the project at the folder through a file URL in CTRUN.
        FCatalogue->SetProjectLocation("ERP", {{"CTRUN", "file://" + FSources.path()}});
    }

    std::unique_ptr<TGeradorScript> Gerador(const QString& AProject = "ERP", const QString& AVersion = "17.1.1")
    {
        // Each call makes a new generator over the shared session, so a case that changes FOut
        // first gets the new folder.
        return TGeradorScript::Create(&FCatalogue->Session(), AProject, AVersion, FOut, emptyRepoVar.Clear());
    }
    QString Out(const QString& AName) const { return FOut + "/" + AName; }

    std::unique_ptr<TTestCatalogue> FCatalogue;
    QTemporaryDir FSources;
    QString FOut;
};

INSTANTIATE_TEST_SUITE_P(Dialetos, GeneratorTest, testing::ValuesIn(DialetosTeste), NomeDialeto);

// The header of every deployment script for ERP 17.1.1. The hyphen lines end in a space, and the
// date comes from C_AGORA.
const QStringList C_CABECALHO = {
    "--------------------------------------------- ",
    "---** Gerado por Brimlow ",
    "---** Projeto: ERP",
    "---** Versão.: 17.1.1",
    "---** Data...: 01/07/2024 08:09:10",
    "--------------------------------------------- ",
    "WHENEVER SQLERROR EXIT;",
    "SET AUTOPRINT OFF;",
};

TEST_P(GeneratorTest, DeploymentScriptLaysOutBlocksCommentsAndEveryKindOfScript)
{
    UseLocalSources();
    // After the version come the block, a type and the order within the block, as the expected
    // lines bear out. An ADMIN script with neither demand nor task gets no demand line, as block 1
    // shows.
    FCatalogue->AddScript("ERP", "17.1.1", 1, 3, 1, "BEGIN RECOMPILA('I'); END;\n/", {{"CLOGIUSUA", "ADMIN"}});
    FCatalogue->AddScript(
        "ERP", "17.1.1", 2, 1, 2, "select '%_VERSAO_UNDER_%' from dual;", {{"ATENDIMENTO", 12}, {"TAREFA", 34}});
    // Order 1 comes first in block 2 whatever its type, so the line with Chamado 7 precedes the
    // one with 12 and 34.
    FCatalogue->AddScript(
        "ERP", "17.1.1", 2, 2, 1, "-- requer %_VERSAO_REQ_%", {{"CLOGIUSUA", "ADMIN"}, {"TAREFA", 7}});
    // The lower-case name still finds PKG_FOO.PCK. The PROMPT line shows the repository's
    // spelling, and the @ line shows the catalogue's.
    FCatalogue->AddScript("ERP", "17.1.1", 3, 4, 1, "pkg_foo.pck");
    // A leading @ and a trailing ; are taken off to find the file, while the @ line keeps the text
    // as written.
    FCatalogue->AddScript("ERP", "17.1.1", 3, 4, 2, "@PRC_BAR.PRC;");
    FCatalogue->AddScript("ERP", "17.1.1", 3, 6, 3, "#<CMD>plugin lua -LOADJAVA a.jar</Cmd><file>a.jar</FILE>");
    // A name missing from the repository, an empty text and "x;y.trg" each still get a demand
    // line. The empty one writes nothing more, and the last one has its semicolon removed before
    // it fails as xy.trg.
    FCatalogue->AddScript("ERP", "17.1.1", 3, 4, 4, "NAO_EXISTE.pck");
    FCatalogue->AddScript("ERP", "17.1.1", 3, 4, 5, "");
    FCatalogue->AddScript("ERP", "17.1.1", 3, 4, 6, "x;y.trg");
    FCatalogue->AddScript("ERP", "17.1.1", 4, 5, 1, "update t set a = 1;\r\ncommit;\n");
    FCatalogue->AddScript("ERP", "17.1.1", 4, 5, 2, "-- segundo");
    // The inactive script and the script of version 17.1.2 are left out.
    FCatalogue->AddScript("ERP", "17.1.1", 2, 1, 3, "inativo", {{"CSITUSCRI", "I"}});
    FCatalogue->AddVersion("ERP", "17.1.2");
    FCatalogue->AddScript("ERP", "17.1.2", 2, 1, 1, "outra versão");

    Gerador()->DoGeraScript();

    QStringList expected = C_CABECALHO;
    const QString hifens = "--------------------------------------------- ";
    // Scripts without ATENDIMENTO or TAREFA show zero, with the user and date that AddScript gives
    // by default.
    const QString comentario = "---- Demanda: 0/Chamado: 0/Resp: user01/Data: 05/03/2024";
    expected << hifens << "---- 1-INICIO" << hifens << "BEGIN RECOMPILA('I'); END;"
             << "/" << hifens << "---- 2-CORPO" << hifens << "---- Demanda: 0/Chamado: 7/Resp: ADMIN/Data: 05/03/2024"
             << "-- requer 17.0.9"
             << "---- Demanda: 12/Chamado: 34/Resp: user01/Data: 05/03/2024"
             << "select '17_1_1' from dual;" << hifens << "---- 3-PACOTES/TRIGGERS" << hifens << comentario
             << "PROMPT Compilando: PKG_FOO.PCK;"
             << "@pkg_foo.pck;" << comentario << "PROMPT Compilando: prc_bar.prc;"
             << "@PRC_BAR.PRC;" << comentario << "PROMPT Compilando: a.jar;"
             << "plugin lua -LOADJAVA a.jar" << comentario
             << "Erro ao Baixa o Obj NAO_EXISTE.pck ! Verifique as configurações e o script!!" << comentario
             << comentario << "Erro ao Baixa o Obj xy.trg ! Verifique as configurações e o script!!" << hifens
             << "---- 4-SCRIPTS DO USUARIO" << hifens << comentario << "PROMPT Compilando: scrpatch001.pdc;"
             << "@scrpatch001.pdc;" << comentario << "PROMPT Compilando: scrpatch002.pdc;"
             << "@scrpatch002.pdc;";
    EXPECT_EQ(Lines(Out("Script_17.1.1.pdc")), expected);

    // The CR LF is kept, the bare line feed becomes CR LF, and "-- segundo" gets a final one.
    EXPECT_EQ(ReadFileBytes(Out("scrpatch001.pdc")), "update t set a = 1;\r\ncommit;\r\n");
    EXPECT_EQ(ReadFileBytes(Out("scrpatch002.pdc")), "-- segundo\r\n");
    // Object files keep their own line feeds. The package and procedure have their macros replaced
    // with quoted values, while the archive is copied byte for byte.
    EXPECT_EQ(ReadFileBytes(Out("PKG_FOO.PCK")), "-- '17.1.1' 'v1.0'\nBODY\n");
    EXPECT_EQ(ReadFileBytes(Out("prc_bar.prc")), "PROC '17.1.1'\n");
    EXPECT_EQ(ReadFileBytes(Out("a.jar")), "JAR %_VERSAO_%");
    // DoGeraScript also writes the change-log script.
    EXPECT_TRUE(QFileInfo::exists(Out("Changelogs_17.1.1.pdc")));
}

// With no scripts the file holds the header only, with not even the block headings.
TEST_P(GeneratorTest, AVersionWithoutScriptsGetsTheHeaderOnly)
{
    Gerador()->DoGeraScript();
    EXPECT_EQ(Lines(Out("Script_17.1.1.pdc")), C_CABECALHO);
}

TEST_P(GeneratorTest, UserScriptsAreNumberedWithAtLeastThreeDigits)
{
    // All 1000 rows go in through one transaction.
    FCatalogue->Session().InTransaction([this] {
        for (int i = 1; i <= 1000; ++i)
            FCatalogue->AddScript("ERP", "17.1.1", 4, 5, i, QString::number(i), {{"CLOGIUSUA", "ADMIN"}});
    });
    Gerador()->DoGeraScript();
    const QStringList lines = Lines(Out("Script_17.1.1.pdc"));
    // Index 11 follows the eight header lines and the block's three heading lines, since these
    // ADMIN scripts have neither demand nor task and get no demand line.
    EXPECT_EQ(lines.at(11), "PROMPT Compilando: scrpatch001.pdc;");
    // Numbers are padded to three digits and grow past them, so order 1000 gives scrpatch1000.
    EXPECT_EQ(lines.last(), "@scrpatch1000.pdc;");
    EXPECT_EQ(ReadFileBytes(Out("scrpatch999.pdc")), "999\r\n");
}

TEST_P(GeneratorTest, ReplaceMacrosExpandsTheFiveMacrosCaseSensitively)
{
    const auto gerador = Gerador();
    struct TCase {
        QString In, Out;
    };
    // The last case shows the order: %_VERSAO_% is replaced before %_DATA_%. In
    // "%_DATA_%_VERSAO_%" the "%" closing DATA also opens VERSAO, so that macro becomes 17.1.1 and
    // leaves "%_DATA_" without its closing sign.
    const TCase cases[] = {
        {"%_VERSAO_%/%_VERSAO_UNDER_%", "17.1.1/17_1_1"},
        {"%_versao_% %_PROJETO_% %_VERSAO_REQ_%", "%_versao_% ERP 17.0.9"},
        {"%_DATA_% e %_DATA_%", "01/07/2024 08:09:10 e 01/07/2024 08:09:10"},
        {"100% sem macros", "100% sem macros"},
        {"%_DATA_%_VERSAO_% %_VERSAO_% %_", "%_DATA_17.1.1 17.1.1 %_"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(gerador->ReplaceMacros(c.In), c.Out);

    FCatalogue->AddVersion("ERP", "2.0");
    // Version 2.0 has no required version, so %_VERSAO_REQ_% becomes empty.
    EXPECT_EQ(Gerador("ERP", "2.0")->ReplaceMacros("[%_VERSAO_REQ_%]"), "[]");
    // Each macro works on the result of the one before: a value may complete a later macro.
    EXPECT_EQ(Gerador("ERP", "2.0")->ReplaceMacros("%_PROJETO%_VERSAO_REQ_%_%"), "ERP");
    FCatalogue->AddProject("DATA");
    FCatalogue->AddVersion("DATA", "1.0");
    // %_VERSAO_% goes first and turns "%_PROJETO_%_VERSAO_%" into "%_PROJETO_1.0", which no longer
    // closes. %_PROJETO_% inside "%_%_PROJETO_%_%" then gives "%_DATA_%", which the date replaces
    // last.
    EXPECT_EQ(Gerador("DATA", "1.0")->ReplaceMacros("%_%_PROJETO_%_% %_PROJETO_%_VERSAO_%"),
        "01/07/2024 08:09:10 %_PROJETO_1.0");
}

// Inline and user scripts reach their files from the catalogue's bytes; the files hold what
// replacing the macros one after another over the whole text gives, also where a value or a
// shared "%" makes the macros depend on each other.
TEST_P(GeneratorTest, ScriptTextsWrittenFromTheirBytesHaveEveryMacroReplacedAsTheRuleGoes)
{
    FCatalogue->AddProject("DATA");
    const QString textos[] = {
        "a %_VERSAO_% ção\r\n%_VERSAO_UNDER_%\n%_VERSAO_REQ_%",
        "%_DATA_%_VERSAO_% %_VERSAO_%_DATA_%",
        "%_PROJETO%_VERSAO_REQ_%_%",
        "%_%_PROJETO_%_% %_PROJETO_%_VERSAO_%",
        QString::fromUtf8("€%_PROJETO_%€ 中 %_DATA_%\r"),
        "100% sem macros %_ %",
    };
    // The third value is the required version. For DATA 1.0 it is "%_DATA_%", so a replaced value
    // is itself a macro.
    for (const auto& [projeto, versao, requerida] :
        {std::tuple {"ERP", "17.1.2", "17.0.9"}, {"ERP", "2.0", ""}, {"DATA", "1.0", "%_DATA_%"}}) {
        FCatalogue->AddVersion(projeto, versao, requerida);
        // The same order numbers serve block 2, written inline, and block 4, written to
        // user-script files.
        int ordem = 0;
        for (const QString& texto : textos) {
            FCatalogue->AddScript(projeto, versao, 2, 1, ++ordem, texto, {{"CLOGIUSUA", "ADMIN"}});
            FCatalogue->AddScript(projeto, versao, 4, 5, ordem, texto, {{"CLOGIUSUA", "ADMIN"}});
        }
        const auto gerador = Gerador(projeto, versao);
        gerador->DoGeraScript();

        // The expected bytes come from writing ReplaceMacros' results through the same text-file
        // writer in windows-1252, one Add per text, so line endings and code page are checked as
        // well as macros.
        const QByteArray esperado = TextoGravado(QStringLiteral("windows-1252"), [&](TArquivoTexto& AFile) {
            for (const QString& texto : textos)
                AFile.Add(gerador->ReplaceMacros(texto));
        });
        const QByteArray script = ReadFileBytes(Out(QStringLiteral("Script_%1.pdc").arg(versao)));
        // With ADMIN and no numbers there are no demand lines, so the texts sit directly between
        // the block 2 heading and the next hyphen line.
        EXPECT_TRUE(script.contains("---- 2-CORPO\r\n--------------------------------------------- \r\n" + esperado
            + "---------------------------------------------"))
            << projeto << " " << versao;
        for (int i = 0; i < ordem; ++i) {
            const QByteArray usuario = TextoGravado(QStringLiteral("windows-1252"),
                [&](TArquivoTexto& AFile) { AFile.AddLines(gerador->ReplaceMacros(textos[i])); });
            // Each user file takes its script's order number, zero-padded to three digits.
            EXPECT_EQ(ReadFileBytes(Out(QString::asprintf("scrpatch%03d.pdc", i + 1))), usuario)
                << projeto << " " << versao << " " << textos[i].toStdString();
        }
    }
}

TEST_P(GeneratorTest, DemandLinesHaveTheRowsValuesAndMacrosOnlyThroughTheUserName)
{
    // 2000000000 and -1 are printed as given, and the time part of the date is dropped.
    FCatalogue->AddScript("ERP", "17.1.1", 2, 1, 1, "um",
        {{"CLOGIUSUA", QString::fromUtf8("joão")}, {"ATENDIMENTO", 2000000000}, {"TAREFA", -1},
            {"DDATASCRI", "2024-12-31 23:59:59"}});
    FCatalogue->AddScript("ERP", "17.1.1", 2, 1, 2, "dois", {{"CLOGIUSUA", "%_PROJETO_% %_VERSAO_%"}});
    Gerador()->DoGeraScript();
    const QStringList lines = Lines(Out("Script_17.1.1.pdc"));
    EXPECT_EQ(lines.mid(C_CABECALHO.size() + 3),
        QStringList({"---- Demanda: 2000000000/Chamado: -1/Resp: joão/Data: 31/12/2024", "um",
            "---- Demanda: 0/Chamado: 0/Resp: ERP 17.1.1/Data: 05/03/2024", "dois"}));
}

TEST_P(GeneratorTest, DecodeComandoScriptTakesTheFirstTagsIgnoringCase)
{
    struct TCase {
        QString Text, Cmd, File;
    };
    // Tags match in any case, and only the first of each counts. A closing tag placed before its
    // opening tag gives empty text, and spaces inside the file tag are kept.
    const TCase cases[] = {
        {"#<cmd>plugin lua -LOADJAVA a.jar</cmd><file>a.jar</file>", "plugin lua -LOADJAVA a.jar", "a.jar"},
        {"#<File>B.class</fILE><CMD>x</CMD><cmd>y</cmd>", "x", "B.class"},
        {"#<cmd>só comando</cmd>", "só comando", ""},
        {"#</cmd>invertido<cmd>", "", ""},
        {"#<file> com brancos </file>", "", " com brancos "},
    };
    for (const TCase& c : cases) {
        QString script = c.Text;
        // Presetting "antes" shows the file argument is always overwritten, and left empty when
        // there is no file tag.
        QString file = "antes";
        TGeradorScript::DecodeComandoScript(script, file);
        EXPECT_EQ(script, c.Cmd) << c.Text.toStdString();
        EXPECT_EQ(file, c.File) << c.Text.toStdString();
    }
}

TEST_P(GeneratorTest, ChangeLogScriptRecordsEveryEntryAndNotifiesUsers)
{
    // Added with order 2 but listed second. Its quotes come out doubled, and its module and client
    // are named.
    FCatalogue->AddChangeLog("ERP", "17.1.1", 2, "C", "Corrige d'Ávila", "Corrige de Ávila",
        {{"CMODUCHGL", "Fiscal"}, {"CCLIECHGL", "O'Brien"}, {"ATENDIMENTO", 5}, {"TAREFA", 6}});
    FCatalogue->AddChangeLog("ERP", "17.1.1", 1, "N", "Novo %_VERSAO_% %_VERSAO_REQ_%\nlinha 2",
        "En espera de traducción", {{"CMODUCHGL", QVariant()}});
    Gerador()->GeraScriptChangeLog();
    const QStringList lines = Lines(Out("Changelogs_17.1.1.pdc"));
    // There are 28 fixed lines, 7 and 5 lines for the two entries, 6 for the notice and 3 to
    // close, which makes 49.
    ASSERT_EQ(lines.size(), 28 + 7 + 5 + 6 + 3);
    EXPECT_EQ(lines[0], "DECLARE");
    EXPECT_EQ(lines[15], "  P_CIDVERS:= '17.1.1';");
    EXPECT_EQ(lines[16], "  P_CIDPROJ:= 'ERP';");
    EXPECT_EQ(lines[17], "  P_DATAVERSAO:= '01/07/2024 08:09:10';");
    EXPECT_EQ(lines[18], QString::fromUtf8("  ---LIMPA CHL DA MESMA VERSÃO - É CASCADE"));
    EXPECT_EQ(lines[26], "    (P_CIDVERS, P_CIDPROJ, P_DATAVERSAO, SYSDATE);");
    EXPECT_EQ(lines[27], "");
    // The 17 lines are the two entries and the notice's first five. An empty module writes '' and
    // a missing client writes '<Cliente>'. %_VERSAO_% is replaced, but %_VERSAO_REQ_% is not.
    const QStringList entries = lines.mid(28, 17);
    EXPECT_EQ(entries,
        QStringList({"  ---Info ChangeLog", "  IncluiCHL(1, 'N', '', '<Cliente>', 0, 0, ",
            "'Novo 17.1.1 %_VERSAO_REQ_%", "linha 2',", "'Novo 17.1.1 %_VERSAO_REQ_%", "linha 2'", "  );",
            "  ---Info ChangeLog", "  IncluiCHL(2, 'C', 'Fiscal', 'O''Brien', 5, 6, ", "'Corrige d''Ávila',",
            "'Corrige de Ávila'", "  );", "  ---envia aviso aos usuários ", "  INSERT INTO CFGAVIS         ",
            "   (NCODIUSUA, CCLASAVIS, CPKORAVIS, DDATAAVIS, CDESCAVIS, CSITUAVIS, CHISTAVIS) ",
            "  SELECT NCODIUSUA, 'TFormVersoes', '17.1.1', SYSDATE, 'Disponible informaciones "
            "acerca de la version 17.1.1', 'N', 'N' ",
            "    FROM CFGUSUA "}));
    EXPECT_EQ(
        lines.mid(lines.size() - 4), QStringList({"   WHERE CFGUSUA.CSITUUSUA <> 'I'; ", "  COMMIT;", "END;", "/"}));
}

TEST_P(GeneratorTest, ChangeLogScriptWithoutEntriesHasNoNotice)
{
    Gerador()->GeraScriptChangeLog();
    const QStringList lines = Lines(Out("Changelogs_17.1.1.pdc"));
    // Only the blank line and the closing three follow the 27 fixed lines, since there is no
    // notice without entries.
    EXPECT_EQ(lines.size(), 31);
    EXPECT_EQ(lines.mid(27), QStringList({"", "  COMMIT;", "END;", "/"}));
}

TEST_P(GeneratorTest, ReleaseNotesListEntriesByKindInEachLanguage)
{
    // Z is not one of the known kinds, and it is listed as BUG.
    FCatalogue->AddChangeLog("ERP", "17.1.1", 1, "Z", "Desconhecido", "Desconocido");
    FCatalogue->AddChangeLog("ERP", "17.1.1", 2, "N", "Primeira linha\r\nsegunda %_VERSAO_REQ_%", "Nueva");
    // An empty Portuguese text leaves the entry out of the Portuguese notes. The null Spanish text
    // on the next line does the same in Spanish.
    FCatalogue->AddChangeLog("ERP", "17.1.1", 3, "M", "", "En espera de traducción");
    FCatalogue->AddChangeLog("ERP", "17.1.1", 4, "C", "Correção", QVariant());
    const auto gerador = Gerador();
    gerador->DoGeraChangeLog();
    // The second call rewrites the files, so the expected lines hold a single copy.
    gerador->DoGeraChangeLog();
    // Kinds are grouped as NEW, CHG and BUG, each by order. A second line is indented seven
    // spaces, the width of "- NEW: ", and macros are not replaced.
    EXPECT_EQ(Lines(Out("Changelogs_17.1.1.pt.txt")),
        QStringList({"Version 17.1.1", "", "- NEW: Primeira linha", "       segunda %_VERSAO_REQ_%",
            "- BUG: Desconhecido", "- BUG: Correção"}));
    EXPECT_EQ(Lines(Out("Changelogs_17.1.1.es.txt")),
        QStringList({"Version 17.1.1", "", "- NEW: Nueva", "- CHG: En espera de traducción", "- BUG: Desconocido"}));
}

// The names fetched ahead come from a query of their own: the active object scripts only, in
// the order the deployment script checks them out.
TEST_P(GeneratorTest, TheObjectScriptsQueryReadsActiveObjectScriptsInScriptOrder)
{
    FCatalogue->AddScript("ERP", "17.1.1", 4, 4, 2, "PKG_B.pck");
    FCatalogue->AddScript("ERP", "17.1.1", 3, 6, 1, "PKG_A.pck");
    FCatalogue->AddScript("ERP", "17.1.1", 4, 4, 1, "#<cmd>x</cmd><file>a.jar</file>");
    FCatalogue->AddScript("ERP", "17.1.1", 4, 4, 3, "PKG_INATIVO.pck", {{"CSITUSCRI", "I"}});
    FCatalogue->AddScript("ERP", "17.1.1", 2, 1, 1, "select 1 from dual;");
    FCatalogue->AddScript("ERP", "17.1.1", 4, 5, 4, "usuario");
    FCatalogue->AddVersion("ERP", "17.1.2");
    FCatalogue->AddScript("ERP", "17.1.2", 4, 4, 1, "PKG_OUTRA.pck");
    TCatalogueQuery objetos(FCatalogue->Session(), "ODSGeraObjetos", FCatalogue->Session().Dialect().ODSGeraObjetos);
    objetos.SetVariable("CIDPROJ", "ERP");
    objetos.SetVariable("CIDVERS", "17.1.1");
    objetos.Open();
    QStringList textos;
    for (; !objetos.Eof(); objetos.Next())
        textos << objetos.FieldAsString("CSCRISCRI");
    // The block decides first, then the order. PKG_A in block 3 leads, followed by block 4's
    // orders 1 and 2. The inactive script, the inline one, the user script and the other version's
    // script are left out.
    EXPECT_EQ(textos, QStringList({"PKG_A.pck", "#<cmd>x</cmd><file>a.jar</file>", "PKG_B.pck"}));
}

TEST_P(GeneratorTest, WritersRequireProjectAndVersion)
{
    for (const auto& [project, version] : {std::pair<QString, QString> {"", "17.1.1"}, {"ERP", ""}}) {
        // An empty project or version passes creation and fails at the first write.
        const auto gerador = Gerador(project, version);
        try {
            gerador->DoGeraScript();
            FAIL() << "no error";
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Message(), "IniciaGerador deve ser invocado antes de gerar scripts");
        }
        EXPECT_THROW(gerador->GeraScriptChangeLog(), EAssertionFailed);
    }
    // Neither writer left a file.
    EXPECT_TRUE(QDir(FOut).entryList(QDir::Files).isEmpty());
}

TEST_P(GeneratorTest, OutputFolderIsCreatedWithItsParentsAndEndsWithASeparator)
{
    const QString folder = FCatalogue->Folder() + "/a/b/c";
    const auto semBarra = TGeradorScript::Create(&FCatalogue->Session(), "ERP", "17.1.1", folder, emptyRepoVar.Clear());
    // Destfolder ends in one separator whether or not it was given, and a/b/c is created with its
    // parents.
    EXPECT_EQ(semBarra->Destfolder(), folder + "/");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const auto comBarra
        = TGeradorScript::Create(&FCatalogue->Session(), "ERP", "17.1.1", folder + "/", emptyRepoVar.Clear());
    EXPECT_EQ(comBarra->Destfolder(), semBarra->Destfolder());
}

TEST_P(GeneratorTest, AnOutputFolderThatCannotBeCreatedIsAnErrorInWindowMode)
{
    WriteFile(FCatalogue->Folder() + "/arquivo", "x");
    try {
        // A good folder works first, so only the blocked one throws. Here the error is
        // EAbortError, where the console run exits 101.
        Gerador("ERP", "17.1.1");
        TGeradorScript::Create(
            &FCatalogue->Session(), "ERP", "17.1.1", FCatalogue->Folder() + "/arquivo/sub", emptyRepoVar.Clear());
        FAIL() << "no error";
    } catch (const EAbortError& e) {
        EXPECT_EQ(
            e.Message(), "Não foi possivel criar o diretório de output::" + FCatalogue->Folder() + "/arquivo/sub/");
    }
}

TEST_P(GeneratorTest, AVersionNameThatWouldLeaveTheOutputFolderIsRefused)
{
    FCatalogue->AddVersion("ERP", "../../x");
    const auto gerador = Gerador("ERP", "../../x");
    EXPECT_THROW(gerador->DoGeraScript(), EFileError);
    EXPECT_THROW(gerador->DoGeraChangeLog(), EFileError);
    EXPECT_FALSE(QFileInfo::exists(FCatalogue->Folder() + "/x.pdc"));
    EXPECT_TRUE(QDir(FOut).entryList(QDir::Files).isEmpty());
}

TEST_P(GeneratorTest, AnErrorMidwaySavesWhatWasGathered)
{
    FCatalogue->AddScript("ERP", "17.1.1", 2, 1, 1, "select 1 from dual;", {{"CLOGIUSUA", "ADMIN"}});
    FCatalogue->AddScript("ERP", "17.1.1", 4, 5, 1, "conteúdo", {{"CLOGIUSUA", "ADMIN"}});
    FCatalogue->AddScript("ERP", "17.1.1", 4, 5, 2, "nunca", {{"CLOGIUSUA", "ADMIN"}});
    // A folder named scrpatch001.pdc makes writing the first user-script file fail.
    QDir(FOut).mkpath("scrpatch001.pdc");
    EXPECT_THROW(Gerador()->DoGeraScript(), EFileError);
    // The script file keeps what was written before the failure: the block 2 text, with a hyphen
    // line last. The change-log script that would follow is not written.
    const QStringList lines = Lines(Out("Script_17.1.1.pdc"));
    EXPECT_EQ(lines.last(), "--------------------------------------------- ");
    EXPECT_TRUE(lines.contains("select 1 from dual;"));
    EXPECT_FALSE(QFileInfo::exists(Out("Changelogs_17.1.1.pdc")));
}

TEST_P(GeneratorTest, AProjectOrVersionNotInTheCatalogueWritesNothing)
{
    for (const auto& [project, version] : {std::pair<QString, QString> {"ERP", "9.9"}, {"OUTRO", "17.1.1"}}) {
        try {
            Gerador(project, version)->DoGeraScript();
            FAIL() << "no error";
        } catch (const EBrimlowError& e) {
            EXPECT_EQ(e.Message(), "Projeto/Versão não encontrado: " + project + "/" + version);
        }
    }
    // Not even the output folder is left behind.
    EXPECT_FALSE(QFileInfo::exists(FOut));
}

// Every catalogue value in a literal of the change-log script is quoted the same way.
TEST_P(GeneratorTest, IdentifiersInLiteralsHaveTheirQuotesDoubled)
{
    // The quote is in both names, and the file name keeps it as it is.
    FCatalogue->AddProject("P'D");
    FCatalogue->AddVersion("P'D", "1'2");
    FCatalogue->AddChangeLog("P'D", "1'2", 1, "N", "d'a %_VERSAO_%", "d'a");
    Gerador("P'D", "1'2")->GeraScriptChangeLog();
    const QStringList lines = Lines(Out("Changelogs_1'2.pdc"));
    EXPECT_EQ(lines[15], "  P_CIDVERS:= '1''2';");
    EXPECT_EQ(lines[16], "  P_CIDPROJ:= 'P''D';");
    EXPECT_TRUE(lines.contains("'d''a 1''2',"));
    EXPECT_TRUE(lines.contains("  SELECT NCODIUSUA, 'TFormVersoes', '1''2', SYSDATE, 'Disponible informaciones "
                               "acerca de la version 1''2', 'N', 'N' "));
}

TEST_P(GeneratorTest, ARepositoryFileNamedLikeAGeneratedFileIsRefused)
{
    UseLocalSources();
    QDir(FSources.path()).mkpath("listasBI");
    // These are a user-script name, the change-log script, the deployment script in other case and
    // a scrdata name. Each needs a catalogue of its own, so names from earlier rounds do not carry
    // over.
    for (const QString name : {"scrpatch001.pdc", "Changelogs_17.1.1.pdc", "SCRIPT_17.1.1.PDC", "scrdata002_001.pdc"}) {
        SCOPED_TRACE(name.toStdString());
        WriteFile(FSources.path() + "/listasBI/" + name, "origem\n");
        TTestCatalogue catalogue;
        catalogue.AddProject("ERP");
        catalogue.AddVersion("ERP", "17.1.1");
        catalogue.SetProjectLocation("ERP", {{"CTRUN", "file://" + FSources.path()}});
        catalogue.AddScript("ERP", "17.1.1", 3, 4, 1, name);
        const QString out = catalogue.Folder() + "/saida";
        try {
            TGeradorScript::Create(&catalogue.Session(), "ERP", "17.1.1", out, emptyRepoVar.Clear())->DoGeraScript();
            FAIL() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Message(),
                "O arquivo do repositório [" + name + "] tem o nome de um arquivo gerado; renomeie-o no repositório.");
        }
        // The script file written before the object was reached is all that stays.
        EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList {"Script_17.1.1.pdc"}) << "the partial script only";
    }
}

TEST_P(GeneratorTest, AnOutputFolderInsideTheRepositoryFolderIsRefused)
{
    UseLocalSources();
    FCatalogue->AddScript("ERP", "17.1.1", 3, 4, 1, "PKG_FOO.PCK");
    // The scheme is read without regard to case, and with a single slash as well.
    for (const QString location : {"file://", "FILE://", "File:"}) {
        FCatalogue->Session().Execute("UPDATE SCRURLP SET CTRUNURLP = :CTRUN", {{"CTRUN", location + FSources.path()}});
        // Writing is refused for the repository folder itself and for a folder inside it. The
        // message names FOut with its separator.
        for (const QString sub : {"", "/packages"}) {
            SCOPED_TRACE((location + sub).toStdString());
            FOut = FSources.path() + sub;
            try {
                Gerador()->DoGeraScript();
                ADD_FAILURE() << "no error";
            } catch (const EFileError& e) {
                EXPECT_EQ(e.Message(),
                    "A pasta de saída " + FOut + "/ fica na pasta do repositório " + FSources.path()
                        + "; escolha outra pasta.");
            }
        }
    }
    // The repository file is untouched, and no script was written into the repository.
    EXPECT_EQ(ReadFileBytes(FSources.path() + "/packages/PKG_FOO.PCK"), "-- %_VERSAO_% %_FILE_REVISION_%\nBODY\n");
    EXPECT_FALSE(QFileInfo::exists(FSources.path() + "/Script_17.1.1.pdc"));
}

TEST_P(GeneratorTest, NoFileTakesThePlaceOfOneOfTheProgramsFiles)
{
    // A settings file written into the system's settings folder would come into force.
    UseLocalSources();
    QDir(FSources.path()).mkpath("listasBI");
    WriteFile(FSources.path() + "/listasBI/Brimlow.ini", "[GIT]\nApiBase=https://plantado.example\n");
    // "@brimlow.INI;" finds the repository's settings file whatever the case of its name.
    FCatalogue->AddScript("ERP", "17.1.1", 3, 4, 1, "@brimlow.INI;");
    // The system settings folder is pointed at the output folder, so a copy there would land on
    // the program's settings file.
    SetSystemSettingsFolder(FOut);
    try {
        Gerador()->DoGeraScript();
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Message(),
            "O arquivo [brimlow.INI] tomaria o lugar do arquivo " + FOut
                + "/Brimlow.ini do programa; nada foi escrito.");
    }
    SetSystemSettingsFolder({});
    // The settings folder is reset above, and only the partial script remains.
    EXPECT_EQ(QDir(FOut).entryList(QDir::Files), QStringList {"Script_17.1.1.pdc"}) << "the partial script only";

    // Nor is a run let into the folder of the catalogue file.
    if (GetParam() == TDialetoTeste::Sqlite) {
        // Only the SQLite catalogue lives in a folder of files, and the run is refused as soon as
        // the generator is created.
        FOut = FCatalogue->Folder();
        try {
            Gerador();
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Message(),
                "A pasta de saída " + FOut + "/ guarda o arquivo " + FCatalogue->File()
                    + " do programa; escolha outra pasta.");
        }
    }
}

TEST_P(GeneratorTest, ACodePageThatDoesNotWriteAsciiAsItStandsIsRefusedAtStart)
{
    // A code page that does not write ASCII unchanged is refused when the generator is created,
    // before any folder exists.
    for (const QString codePage : {"UTF-16", "IBM037"}) {
        // A folder each: the settings are cached per file, and a file rewritten within the same
        // second may be read as unchanged.
        QTemporaryDir exe;
        // The settings are read from the settings file in this folder.
        SetExecutableFolder(exe.path());
        WriteFile(exe.filePath("Brimlow.ini"), ("[SAIDA]\nCodificacao=" + codePage + "\n").toUtf8());
        try {
            Gerador();
            ADD_FAILURE() << "no error for " << codePage.toStdString();
        } catch (const EBrimlowError& e) {
            EXPECT_EQ(e.Message(),
                "Codificação de saída [" + codePage
                    + "] (Codificacao da seção SAIDA) não é compatível com ASCII; use uma "
                      "codificação de 8 bits, como windows-1252, ou UTF-8.");
        }
    }
    SetExecutableFolder({});
    // The output folder was never made.
    EXPECT_FALSE(QFileInfo::exists(FOut));
}

TEST_P(GeneratorTest, LinksInTheOutputFolderAreReplacedNeverWrittenThrough)
{
    UseLocalSources();
    FCatalogue->AddScript("ERP", "17.1.1", 3, 4, 1, "PKG_FOO.PCK");
    // The folder is made in advance and holds three links to a file outside it.
    QDir().mkpath(FOut);
    const QString fora = FCatalogue->Folder() + "/fora.txt";
    WriteFile(fora, "alheio\n");
    for (const char* name : {"Script_17.1.1.pdc", "PKG_FOO.PCK", "Changelogs_17.1.1.pdc"})
        ASSERT_TRUE(QFile::link(fora, Out(name)));
    Gerador()->DoGeraScript();
    // The outside file keeps its text, and each link has become a regular file holding the
    // generated text.
    EXPECT_EQ(ReadFileBytes(fora), "alheio\n");
    for (const char* name : {"Script_17.1.1.pdc", "PKG_FOO.PCK", "Changelogs_17.1.1.pdc"})
        EXPECT_FALSE(QFileInfo(Out(name)).isSymLink()) << name;
    EXPECT_TRUE(ReadFileBytes(Out("PKG_FOO.PCK")).startsWith("-- '17.1.1'"));
}

} // namespace
