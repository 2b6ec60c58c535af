// Console mode: banner, grammar, texts and exit statuses. The commands run in this process;
// what only the real executable shows (banner, exit status of a fatal error, limits of the
// process, libraries it maps) runs through it.
#include "frame/UVersao.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Splits the captured standard output into lines and drops the empty element that a final newline
// leaves. For example, "a\nb\n" gives ["a", "b"], output without a final newline keeps its last
// line, and empty output gives an empty list.
QStringList OutLines(const TExeSandbox::TResult& AResult)
{
    QStringList lines = AResult.Out.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Each test gets its own sandbox for the executable and its own session for seeding catalogue rows
// directly. FBanco is set only when a test asks WithCatalogue for the server dialect.
class ConsoleTest : public testing::Test {
protected:
    // A catalogue named by the sandboxed executable's settings file: a file beside it, or
    // a database on the tests' server.
    void WithCatalogue(const QString& AExtraSettings = {}, TDialetoTeste ADialeto = TDialetoTeste::Sqlite)
    {
        if (ADialeto == TDialetoTeste::Postgres)
            FBanco = std::make_unique<TBancoTeste>();
        // For SQLite the setting is the bare name "cat", while the session opens cat.sqlite in the
        // sandbox. The program therefore resolves the bare name to that file beside it, a rule
        // AMissingCatalogueIsALogonError relies on too.
        FSandbox.WriteSettings("[SESSAO]\nLogonDatabase=" + (FBanco ? FBanco->Uri() : "cat") + "\n" + AExtraSettings);
        // The program creates the catalogue itself before the session logs on to seed it. A failed
        // ASSERT here leaves only this helper, so the calling test goes on and fails at its own
        // checks.
        const auto created = FSandbox.RunInProcess({"-CRIACATALOGO"});
        ASSERT_EQ(created.ExitCode, 0) << created.Err.toStdString();
        FSession.LogonDatabase = FBanco ? FBanco->Uri() : FSandbox.Path("cat.sqlite");
        FSession.LogOn();
        FSession.Execute("INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('ERP', 'A')");
        FSession.Execute("INSERT INTO SCRVERS (CIDPROJ, CIDVERS) VALUES ('ERP', '3.1.0')");
        FSession.Execute("INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, "
                         "CSCRISCRI, CSITUSCRI) VALUES ('ERP', '3.1.0', 2, 1, 1, '2024-03-05', 'ADMIN', "
                         "'select ''Ação'' from dual;', 'A')");
    }
    std::unique_ptr<TBancoTeste> FBanco;
    TExeSandbox FSandbox;
    TCatalogueSession FSession;
};

// The generating commands, on both catalogue dialects.
class ConsoleDialectTest : public ConsoleTest, public testing::WithParamInterface<TDialetoTeste> {
protected:
    void SetUp() override { PULA_SEM_SERVIDOR(GetParam()); }
};

// Makes one instance per entry in DialetosTeste, each named by NomeDialeto.
INSTANTIATE_TEST_SUITE_P(Dialetos, ConsoleDialectTest, testing::ValuesIn(DialetosTeste), NomeDialeto);

// -AJUDA gets no help text. The eight lines are the five banner lines, the edition line, the mode
// line and done, unlike the -HELP spellings tested below.
TEST_F(ConsoleTest, BannerIsFiveLinesOf64ColumnsAndTheEditionLine)
{
    const auto result = FSandbox.Run({"-AJUDA"});
    EXPECT_EQ(result.ExitCode, 0);
    const QStringList lines = OutLines(result);
    ASSERT_EQ(lines.size(), 8);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines[i].size(), 64) << i;
    EXPECT_EQ(lines.mid(5), QStringList({"by Halvorn [GIT Edition]", "Starting in console mode", "done."}));
    EXPECT_EQ(result.Err, "");
}

// A lower-case -getversao is not the command: like the bare word x, it exits 0, ends with the mode
// line and done, and creates no output folder.
TEST_F(ConsoleTest, ArgumentsAreCaseSensitiveAndUnknownOnesDoNothing)
{
    for (const QStringList& arguments : {QStringList {"-getversao", "ERP", "3.1.0", "saida"}, QStringList {"x"}}) {
        const auto result = FSandbox.Run(arguments);
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_TRUE(result.Out.endsWith("Starting in console mode\ndone.\n"));
        EXPECT_FALSE(QFileInfo::exists(FSandbox.Path("saida")));
    }
}

// The commands of the README's table, as "-FLAG <arguments>".
QStringList ReadmeCommands()
{
    // Keeps the table rows that begin with a backquoted command and takes the text between the
    // first and second backquote. It then drops the executable name and its space, so a cell
    // holding the name followed by " -GETVERSAO <projeto>" yields "-GETVERSAO <projeto>".
    QStringList commands;
    for (const QString& line : QString::fromUtf8(ReadFileBytes(BRIMLOW_SOURCE_DIR "/README.md")).split('\n'))
        if (line.startsWith("| `brimlow -"))
            commands << line.section('`', 1, 1).mid(QStringLiteral("brimlow ").size());
    return commands;
}

TEST_F(ConsoleTest, HelpListsEveryCommandOfTheReadmeAndTheExitStatusesThenEndsWithDone)
{
    const QStringList readme = ReadmeCommands();
    // Requiring at least three rows means a README whose table no longer matches the prefix fails
    // here, instead of passing with nothing to check.
    ASSERT_GE(readme.size(), 3);
    QString first;
    for (const char* flag : {"-HELP", "--help", "-?"}) {
        const auto result = FSandbox.RunInProcess({flag});
        EXPECT_EQ(result.ExitCode, 0) << flag;
        EXPECT_EQ(result.Err, "") << flag;
        const QStringList lines = OutLines(result);
        ASSERT_GT(lines.size(), 2) << flag;
        EXPECT_EQ(lines.last(), "done.");
        // Each README command must appear as a line of its own, indented by two spaces.
        for (const QString& command : readme)
            EXPECT_TRUE(lines.contains("  " + command)) << command.toStdString();
        // Each exit status must begin exactly one line, written as two spaces, the number and a
        // space. The trailing space keeps "  1 " from also matching the line of "  101 ".
        for (const char* status : {"  0 ", "  1 ", "  2 ", "  6 ", "  101 "})
            EXPECT_EQ(lines.filter(QRegularExpression("^" + QRegularExpression::escape(status))).size(), 1) << status;
        // Only the first flag's run fills first; the later runs are compared against it.
        if (first.isEmpty())
            first = result.Out;
        EXPECT_EQ(result.Out, first) << flag;
    }
    // The help runs add no file beside the executable. QDir::Name sorts the names, so the
    // comparison does not depend on directory order.
    EXPECT_EQ(QDir(FSandbox.Folder()).entryList(QDir::Files, QDir::Name),
        QStringList({"BrimlowDefaults.ini", "brimlow", BRIMLOW_UI_MODULE}))
        << "only the executable, its defaults and its windows module";
}

TEST_F(ConsoleTest, VersionIsTheProjectVersion)
{
    // The expected line is built from BrimlowVersion in the version header, so the test follows
    // the project's version without being edited.
    const auto result = FSandbox.RunInProcess({"--version"});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(OutLines(result), QStringList({QStringLiteral("Brimlow ") + QLatin1StringView(BrimlowVersion), "done."}));
}

TEST_F(ConsoleTest, CrianovaIsNotImplemented)
{
    const auto result = FSandbox.RunInProcess({"-CRIANOVA", "a"});
    // A command the program rejects exits 1, writes its message to standard error and prints no
    // done line.
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "EBrimlowError: CRIANOVA não implementado. TODO Refactor.\n");
    EXPECT_FALSE(result.Out.contains("done."));
}

TEST_P(ConsoleDialectTest, GetversaoWritesEveryOutputAndEndsWithDone)
{
    WithCatalogue({}, GetParam());
    // The fifth argument is extra and is ignored, and saida/sub is created together with its
    // parent.
    const auto result = FSandbox.RunInProcess({"-GETVERSAO", "ERP", "3.1.0", "saida/sub", "ignorado"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    const QStringList lines = OutLines(result);
    ASSERT_EQ(lines.size(), 3);
    // The SQLite catalogue shows as the settings name cat, and the server catalogue as the
    // session's catalogue name.
    const QString catalogue = GetParam() == TDialetoTeste::Sqlite ? QStringLiteral("cat") : FSession.NomeCatalogo();
    EXPECT_EQ(lines,
        QStringList({"Extraindo Scripts em formato PL-SQL!", FSession.ServerVersion() + " - @" + catalogue, "done."}));
    EXPECT_TRUE(lines[1].startsWith(GetParam() == TDialetoTeste::Sqlite ? "SQLite " : "PostgreSQL "))
        << lines[1].toStdString();
    const QDir out(FSandbox.Path("saida/sub"));
    // The run writes the three change-log and release-note files and the script. There is no
    // scrpatch file, because the only script is in block 2 and is written inline.
    EXPECT_EQ(out.entryList(QDir::Files, QDir::Name),
        QStringList(
            {"Changelogs_3.1.0.es.txt", "Changelogs_3.1.0.pdc", "Changelogs_3.1.0.pt.txt", "Script_3.1.0.pdc"}));
    EXPECT_TRUE(ReadFileBytes(out.filePath("Script_3.1.0.pdc")).contains("select 'A\xE7\xE3o' from dual;\r\n"));
}

TEST_P(ConsoleDialectTest, OutputCodePageIsASetting)
{
    // Setting Codificacao in [SAIDA] changes the bytes written for the same catalogue text.
    WithCatalogue("[SAIDA]\nCodificacao=UTF-8\n", GetParam());
    ASSERT_EQ(FSandbox.RunInProcess({"-GETVERSAO", "ERP", "3.1.0", "saida"}).ExitCode, 0);
    EXPECT_TRUE(ReadFileBytes(FSandbox.Path("saida/Script_3.1.0.pdc")).contains("select 'A\xC3\xA7\xC3\xA3o' from"));
}

TEST_F(ConsoleTest, ErrorsEndWithStatusOneAndTheirKind)
{
    struct TCase {
        QStringList Arguments;
        QString Err;
    };
    WithCatalogue();
    // The first case passes the argument check with an empty project and fails later, in the
    // generator. Missing or empty arguments give the command's usage text, and -GETVERSAO_LB has
    // its own usage with an optional branch. An unknown version and a second -CRIACATALOGO on the
    // existing file each give their own error kind.
    const TCase cases[] = {
        {{"-GETVERSAO", "", "3.1.0", "saida"},
            "EAssertionFailed: IniciaGerador deve ser invocado antes de gerar scripts\n"},
        {{"-GETVERSAO", "ERP"}, "Uso: -GETVERSAO <projeto> <versão> <pasta>\n"},
        {{"-GETVERSAO", "ERP", "3.1.0"}, "Uso: -GETVERSAO <projeto> <versão> <pasta>\n"},
        {{"-GETVERSAO", "ERP", "3.1.0", ""}, "Uso: -GETVERSAO <projeto> <versão> <pasta>\n"},
        {{"-GETVERSAO_LB", "ERP", "3.1.0"}, "Uso: -GETVERSAO_LB <projeto> <versão> <pasta> [<branch>]\n"},
        {{"-GETVERSAO", "ERP", "9.9", "saida"}, "EBrimlowError: Projeto/Versão não encontrado: ERP/9.9\n"},
        {{"-CRIACATALOGO"},
            "ECatalogueError: O catálogo " + FSandbox.Path("cat.sqlite") + " já existe; nada foi alterado.\n"},
    };
    for (const TCase& c : cases) {
        const auto result = FSandbox.RunInProcess(c.Arguments);
        EXPECT_EQ(result.ExitCode, 1) << c.Arguments.join(' ').toStdString();
        EXPECT_EQ(result.Err, c.Err);
        // No failing case prints done.
        EXPECT_FALSE(result.Out.contains("done."));
    }
}

TEST_F(ConsoleTest, AMissingCatalogueIsALogonError)
{
    // No catalogue is created first, so the name resolves to ausente.sqlite, which does not exist.
    FSandbox.WriteSettings("[SESSAO]\nLogonDatabase=ausente\n");
    const auto result = FSandbox.RunInProcess({"-GETVERSAO", "ERP", "3.1.0", "saida"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err,
        "ECatalogueError: O catálogo " + FSandbox.Path("ausente.sqlite") + " não existe. Crie-o com -CRIACATALOGO.\n");
    // The failed logon must not create the missing file as a side effect.
    EXPECT_FALSE(QFileInfo::exists(FSandbox.Path("ausente.sqlite")));
}

TEST_F(ConsoleTest, AnOutputFolderThatCannotBeCreatedAbortsWith101)
{
    WithCatalogue();
    // A plain file named arquivo blocks creating arquivo/saida below it. The message goes to
    // standard output with a slash appended, and standard error stays empty.
    WriteFile(FSandbox.Path("arquivo"), "x");
    const auto result = FSandbox.Run({"-GETVERSAO", "ERP", "3.1.0", "arquivo/saida"});
    EXPECT_EQ(result.ExitCode, 101);
    EXPECT_TRUE(result.Out.endsWith("Não foi possivel criar o diretório de output::arquivo/saida/\n"));
    EXPECT_EQ(result.Err, "");
}

// A run that cannot write its files (the file size limit stands in for a full disk) keeps the
// good files of an earlier run, leaves no partial file, and says why.
TEST_F(ConsoleTest, AFullDiskKeepsTheEarlierFilesAndGivesTheSystemsReason)
{
    WithCatalogue();
    // The first run writes the good files that the failing run must leave alone.
    ASSERT_EQ(FSandbox.RunInProcess({"-GETVERSAO", "ERP", "3.1.0", "saida"}).ExitCode, 0);
    const QByteArray anterior = ReadFileBytes(FSandbox.Path("saida/Script_3.1.0.pdc"));
    // This inline script of 200000 characters makes Script_3.1.0.pdc larger than the 100000-byte
    // limit that the third argument of Run sets, so the second run fails while writing that file.
    FSession.Execute("INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, "
                     "CSCRISCRI, CSITUSCRI) VALUES ('ERP', '3.1.0', 2, 1, 2, '2024-03-05', 'ADMIN', :T, 'A')",
        {{"T", QString(200000, 'x')}});
    const auto result = FSandbox.Run({"-GETVERSAO", "ERP", "3.1.0", "saida"}, {}, 100000);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "EFileError: Não foi possível gravar o arquivo saida/Script_3.1.0.pdc: File too large\n");
    // The file must match the first run's file byte for byte, and the list below shows no file
    // beside the four.
    EXPECT_EQ(ReadFileBytes(FSandbox.Path("saida/Script_3.1.0.pdc")), anterior);
    EXPECT_EQ(QDir(FSandbox.Path("saida")).entryList(QDir::Files, QDir::Name),
        QStringList(
            {"Changelogs_3.1.0.es.txt", "Changelogs_3.1.0.pdc", "Changelogs_3.1.0.pt.txt", "Script_3.1.0.pdc"}));
}

// The files under AFolder, hidden ones included, by their path within it.
QStringList ArquivosEm(const QString& AFolder)
{
    QStringList files;
    // Hidden and System also list names that start with a dot. Paths are made relative to AFolder
    // so two folders can be compared name by name, and the list is sorted.
    QDirIterator it(AFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(AFolder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A run killed while it writes (the file size limit's signal kills it mid-write, at a chosen
// user script or object file) leaves under the generated names only complete files: the files
// finished before the kill, as a whole run writes them, and nothing else, temporaries included.
TEST_F(ConsoleTest, AKillWhileWritingLeavesNoFileCutShort)
{
    WithCatalogue();
    // User scripts of growing size, one statement each: each written to a file of its own by
    // both generators.
    for (int ordem = 2; ordem <= 5; ++ordem)
        FSession.Execute("INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, "
                         "CSCRISCRI, CSITUSCRI) VALUES ('ERP', '3.1.0', 2, 5, :O, '2024-03-05', 'ADMIN', :T, 'A')",
            {{"O", ordem}, {"T", "select 1\n" + QString(", 2\n").repeated(10000 << (ordem - 2)) + "from dual;\n"}});
    // Then two object files with macros from a local repository, each copied on its own.
    const QDir fontes(FSandbox.Path("fontes"));
    // The object files live in a packages subfolder of the local repository.
    fontes.mkpath("packages");
    // PKG_A's 3000 lines stay far under every limit. PKG_B has 50000 lines of sixteen bytes each
    // before its macro is replaced, well past 450000.
    for (const auto& [ordem, nome, linhas] : {std::tuple {1, "PKG_A.PCK", 3000}, {2, "PKG_B.PCK", 50000}}) {
        WriteFile(fontes.filePath(QStringLiteral("packages/") + nome),
            "CREATE OR REPLACE PACKAGE " + QByteArray(nome).chopped(4) + " AS\n"
                + QByteArray("  -- %_VERSAO_%\n").repeated(linhas) + "END;\n/\n");
        FSession.Execute("INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, "
                         "CSCRISCRI, CSITUSCRI) VALUES ('ERP', '3.1.0', 3, 4, :O, '2024-03-05', 'ADMIN', :T, 'A')",
            {{"O", ordem}, {"T", QString::fromLatin1(nome)}});
    }
    // The project's location is a file URL to the local folder, so the object files are copied
    // from disk.
    FSession.Execute(
        "INSERT INTO SCRURLP (CIDPROJ, CTRUNURLP) VALUES ('ERP', :L)", {{"L", "file://" + fontes.absolutePath()}});
    // The sizes at which the kill comes: within the first, the second and the fourth user
    // script, and within the second object file.
    const qint64 limites[] = {20000, 75000, 300000, 450000};
    for (const char* comando : {"-GETVERSAO", "-GETVERSAO_LB"})
        for (const qint64 limite : limites) {
            SCOPED_TRACE(std::string(comando) + " killed at " + std::to_string(limite));
            // Both folders are emptied on each round, so files left by an earlier limit cannot
            // count.
            QDir(FSandbox.Path("inteira")).removeRecursively();
            QDir(FSandbox.Path("morta")).removeRecursively();
            // The unlimited run is the reference: the names and bytes a whole run writes.
            const auto inteira = FSandbox.Run({comando, "ERP", "3.1.0", "inteira"});
            ASSERT_EQ(inteira.ExitCode, 0) << inteira.Out.toStdString() << inteira.Err.toStdString();
            const auto morta = FSandbox.Run(
                {comando, "ERP", "3.1.0", "morta"}, {}, limite, TExeSandbox::TAtSizeLimit::ProcessKilled);
            // With ProcessKilled, Run gives -1 for the process ended by the signal rather than an
            // exit status of the program.
            ASSERT_EQ(morta.ExitCode, -1) << morta.Out.toStdString();
            const QStringList inteiros = ArquivosEm(FSandbox.Path("inteira"));
            const QStringList deixados = ArquivosEm(FSandbox.Path("morta"));
            // Each file left behind must be one the whole run writes, with the same bytes. A
            // temporary file fails the first check and a cut-short file fails the second.
            for (const QString& nome : deixados) {
                ASSERT_TRUE(inteiros.contains(nome)) << nome.toStdString();
                const QByteArray deixado = ReadFileBytes(FSandbox.Path("morta/" + nome));
                const QByteArray inteiro = ReadFileBytes(FSandbox.Path("inteira/" + nome));
                EXPECT_TRUE(deixado == inteiro)
                    << nome.toStdString() << " holds " << deixado.size() << " bytes of " << inteiro.size();
            }
            // Leaving fewer files than the whole run shows the kill came before the end at every
            // limit.
            EXPECT_LT(deixados.size(), inteiros.size());
        }
}

// The libraries the dynamic loader reported loading (LD_DEBUG=files), by file name.
QStringList LoadedLibraries(const QString& ALoaderLog)
{
    // Captures the path after "file=" up to a space or "[", and requires " [" to follow it.
    // fileName then drops the folder, so "file=/lib/x.so.1 [0]" gives x.so.1.
    static const QRegularExpression File(QStringLiteral("file=([^ \\[]+) \\["));
    QStringList names;
    for (const QRegularExpressionMatch& match : File.globalMatch(ALoaderLog))
        names << QFileInfo(match.captured(1)).fileName();
    return names;
}

// Nor Qt's SQL module and its drivers: the catalogue speaks to SQLite and libpq itself. libpq
// is loaded only for a catalogue on a server; its load there also shows that the log holds the
// libraries loaded after the start, not only those linked in.
TEST_P(ConsoleDialectTest, ConsoleRunsWithoutARepositoryMapNeitherQtGuiTheWindowsNorLibcurl)
{
    WithCatalogue({}, GetParam());
    // servidor decides whether libpq must appear in the log.
    const bool servidor = GetParam() == TDialetoTeste::Postgres;
    for (const QString flag : {"-GETVERSAO", "-GETVERSAO_LB"}) {
        // LD_DEBUG is set in the executable's environment, and the loader writes its log to
        // standard error, which is why the names are read from result.Err. Each flag writes to a
        // folder of its own, saida-GETVERSAO or saida-GETVERSAO_LB.
        const auto result = FSandbox.Run({flag, "ERP", "3.1.0", "saida" + flag}, {"LD_DEBUG=files"});
        ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
        const QStringList loaded = LoadedLibraries(result.Err);
        // Qt Core must appear; otherwise the log was not captured, and the checks below would pass
        // on an empty list.
        EXPECT_TRUE(loaded.contains("libQt6Core.so.6")) << result.Err.toStdString();
        EXPECT_EQ(loaded.contains("libpq.so.5"), servidor) << loaded.join(' ').toStdString();
        // Any name with one of these prefixes fails: Qt GUI and Widgets, the windows module,
        // libcurl, libgit2, libssh2, X and GL libraries, and Qt's SQL module with its drivers.
        for (const QString& library : loaded)
            EXPECT_FALSE(library.startsWith("libQt6Gui") || library.startsWith("libQt6Widgets")
                || library.startsWith("brimlow-ui") || library.startsWith("libcurl") || library.startsWith("libgit2")
                || library.startsWith("libssh2") || library.startsWith("libX") || library.startsWith("libGL")
                || library.startsWith("libxkb") || library.startsWith("libQt6Sql") || library.startsWith("libqsql"))
                << flag.toStdString() << " loaded " << library.toStdString();
    }
}

} // namespace
