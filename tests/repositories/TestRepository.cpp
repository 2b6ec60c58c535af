// The repository model: location lookup, kind decision, file macros and the local-folder kind.
#include "frame/UAmbiente.h"
#include "frame/UData.h"
#include "frame/UErros.h"
#include "repositories/UArtefatosRepository.h"
#include "repositories/UArtefatosRepositoryGIT.h"
#include "repositories/UArtefatosRepositoryLocal.h"
#include "repositories/UArtefatosRepositorySVN.h"
#include "repositories/UEnderecoRepositorio.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Fixture with project P and version 1.0 in a test catalogue; Config reads the merged location
// settings for them.
class LocationTest : public testing::Test {
protected:
    void SetUp() override
    {
        FCatalogue.AddProject("P");
        FCatalogue.AddVersion("P", "1.0");
    }
    TProjectRepositoryConfig Config()
    {
        return TArtefatosRepositoryFactory::BuscaConfig(FCatalogue.Session(), "P", "1.0");
    }
    TTestCatalogue FCatalogue;
};

// A version row alone gives nothing: without a project row every field stays empty and the kind is
// not GIT.
TEST_F(LocationTest, WithoutProjectRowEveryFieldIsEmptyEvenWithAVersionRow)
{
    FCatalogue.SetVersionLocation("P", "1.0", {{"CTRUN", "http://svn/v"}, {"CPACK", "pk"}});
    const TProjectRepositoryConfig config = Config();
    EXPECT_FALSE(config.isGIT);
    for (const QString& field : {config.REPO_INFO, config.PACKS, config.JAVA, config.VIEWSMODELOS})
        EXPECT_TRUE(field.isEmpty());
}

TEST_F(LocationTest, VersionValuesOverrideProjectValuesWhichOverrideDefaults)
{
    FCatalogue.SetProjectLocation("P", {{"CTRUN", "http://svn/p"}, {"CPACK", "pacotes"}, {"CPROC", "procs"}});
    // Fields the project row leaves unset fall back to defaults, e.g. TRIGS becomes "triggers".
    EXPECT_EQ(Config().REPO_INFO, "http://svn/p");
    EXPECT_EQ(Config().PROCS, "procs");
    EXPECT_EQ(Config().TRIGS, "triggers");

    // A value from the version row overrides the project's only when it is non-empty and not null.
    // CPACK becomes "pk_v", but the empty CPROC and null CVWMD keep "procs" and the default
    // "views/modelo".
    FCatalogue.SetVersionLocation("P", "1.0", {{"CPACK", "pk_v"}, {"CPROC", ""}, {"CVWMD", QVariant()}});
    const TProjectRepositoryConfig config = Config();
    EXPECT_EQ(config.REPO_INFO, "http://svn/p");
    EXPECT_EQ(config.PACKS, "pk_v");
    EXPECT_EQ(config.PROCS, "procs");
    const QStringList defaults = {config.TRIGS, config.VIEWS, config.VIEWSMODELOS, config.SCRIPTS, config.JAVA};
    EXPECT_EQ(defaults, QStringList({"triggers", "views", "views/modelo", "listasBI", "java"}));
}

TEST_F(LocationTest, FactoryChoosesTheKindByTheFirstCharacter)
{
    struct TCase {
        QString RepoInfo;
        bool Git;
        const char* Kind;
    };
    // Only text whose very first character is '{' is GIT, so a leading space or newline makes it
    // SVN. The "file:" scheme is Local in any case, even after a space. Any other scheme is SVN.
    const TCase cases[] = {
        {R"({"repository": "r", "project": "p", "path": "", "branch": "b"})", true, "GIT"},
        {R"( {"repository": "r"})", false, "SVN"},
        {"\n{}", false, "SVN"},
        {"http://svn.local/trunk", false, "SVN"},
        {"file:///srv/fontes", false, "Local"},
        {"FILE:///srv/fontes", false, "Local"},
        {" file:/srv/fontes", false, "Local"},
        {"dict://127.0.0.1/x", false, "SVN"},
    };
    for (const TCase& c : cases) {
        // Clearing the table leaves each case with only its own project row.
        FCatalogue.Session().Execute("DELETE FROM SCRURLP");
        FCatalogue.SetProjectLocation("P", {{"CTRUN", c.RepoInfo}});
        EXPECT_EQ(Config().isGIT, c.Git) << c.RepoInfo.toStdString();
        const TRepositoryPtr repository
            = TArtefatosRepositoryFactory::GetRepository(FCatalogue.Session(), "P", "1.0", emptyRepoVar.Clear(), false);
        EXPECT_FALSE(repository->RepoInitialized());
        const bool kindMatches = std::string(c.Kind) == "GIT"
            ? dynamic_cast<TArtefatosRepositoryGIT*>(repository.get()) != nullptr
            : std::string(c.Kind) == "SVN" ? dynamic_cast<TArtefatosRepositorySVN*>(repository.get()) != nullptr
                                           : dynamic_cast<TArtefatosRepositoryLocal*>(repository.get()) != nullptr;
        EXPECT_TRUE(kindMatches) << c.RepoInfo.toStdString();
    }
}

TEST(Locations, EachTextGivesItsKindSchemeAndFolder)
{
    using enum TTipoEndereco;
    struct TCase {
        QString Texto;
        TTipoEndereco Tipo;
        QString Esquema;
        QString Pasta;
        bool Http;
    };
    // Whitespace alone is Vazio. The file scheme is matched without regard to case, trimmed, with
    // a "localhost" host dropped and %20 decoded. Schemes come out lowercase, and Http() is true
    // only for http and https. A text before ':' is taken as the scheme only if it parses as one,
    // so "svn.example.com:8080" gives the host text, while "1http" gives none because a scheme
    // must begin with a letter.
    const TCase cases[] = {
        {"", Vazio, "", "", false},
        {" \t\r\n", Vazio, "", "", false},
        {R"({"repository": "r"})", Git, "", "", false},
        {R"( {"repository": "r"})", Rede, "", "", false},
        {"file:///srv/fontes", Local, "file", "/srv/fontes", false},
        {"FILE:///srv/fontes", Local, "file", "/srv/fontes", false},
        {"File:/srv/fontes", Local, "file", "/srv/fontes", false},
        {"file://LOCALHOST/srv/fontes", Local, "file", "/srv/fontes", false},
        {" file:///srv/a%20b\n", Local, "file", "/srv/a b", false},
        {"file:", Local, "file", "", false},
        {"http://svn/trunk", Rede, "http", "", true},
        {"HTTPS://svn/trunk", Rede, "https", "", true},
        {"dict://127.0.0.1:2628/x", Rede, "dict", "", false},
        {"Gopher://h/x", Rede, "gopher", "", false},
        {"svn.example.com/trunk", Rede, "", "", false},
        {"svn.example.com:8080/trunk", Rede, "svn.example.com", "", false},
        {"1http://svn", Rede, "", "", false},
    };
    for (const TCase& c : cases) {
        const TEnderecoRepositorio endereco = LeEnderecoRepositorio(c.Texto);
        EXPECT_EQ(endereco.Tipo, c.Tipo) << c.Texto.toStdString();
        EXPECT_EQ(endereco.Esquema, c.Esquema) << c.Texto.toStdString();
        EXPECT_EQ(endereco.Pasta, c.Pasta) << c.Texto.toStdString();
        EXPECT_EQ(endereco.Http(), c.Http) << c.Texto.toStdString();
    }
}

TEST(RepoVariables, ClearAlwaysYieldsAnEmptyBranch)
{
    // Clear hands out a fresh value each time: changing a returned copy, or emptyRepoVar's own
    // BranchName, never shows in a later Clear.
    TProjectRepositoryVariables copy = emptyRepoVar.Clear();
    copy.BranchName = "feature/x";
    EXPECT_EQ(emptyRepoVar.Clear().BranchName, "");
    emptyRepoVar.BranchName = "sujo";
    EXPECT_EQ(emptyRepoVar.Clear().BranchName, "");
}

TEST(GitTemplateText, IsSixLinesJoinedByCrLf)
{
    EXPECT_EQ(GitTemplate(),
        QString("{\"GIT\": \"ERP - Tessmar (develop)\", \r\n \"project\": \"tessmar-desktop-oracle\", "
                "\r\n \"repository\": \"halvorn\", \r\n \"path\": \"\", \r\n \"branch\": \"develop\" "
                "\r\n}"));
}

TEST(FileNames, CleaningAndRefusal)
{
    // Surrounding whitespace is trimmed, and '@' and ';' are removed wherever they appear.
    EXPECT_EQ(CleanFileName(" @Pkg_Cliente.pck; \t"), "Pkg_Cliente.pck");
    EXPECT_EQ(CleanFileName("a;b@c"), "abc");
    // Refused names include parent references, either kind of slash, a drive prefix, an empty
    // name, and ".." inside a name such as "x..pck". A name with single dots, such as "PKG.A.pck",
    // passes.
    for (const char* name : {"../x.pck", "a/b.pck", "a\\b.pck", "..", "", "C:x.pck", "x..pck"})
        EXPECT_THROW(CheckSafeFileName(QString::fromUtf8(name)), EFileError) << name;
    EXPECT_NO_THROW(CheckSafeFileName("PKG.A.pck"));
}

// A local folder with listed files, through the factory as the generators use it.
class LocalRepositoryTest : public LocationTest {
protected:
    void SetUp() override
    {
        LocationTest::SetUp();
        const QDir root(FSources.path());
        for (const char* folder : {"pk", "procedures", "triggers", "views", "views/modelo", "listasBI", "java"})
            root.mkpath(folder);
        WriteFile(root.filePath("pk/PKG_CLIENTE.PCK"), "pkg %_VERSAO_%");
        WriteFile(root.filePath("listasBI/SO_NO_SCRIPTS.pck"), "scripts");
        WriteFile(root.filePath("views/modelo/VW_MOD.sql"), "modelo");
        WriteFile(root.filePath("listasBI/VW_MOD.sql"), "errado");
        WriteFile(root.filePath("listasBI/leia.txt"), "txt");
        WriteFile(root.filePath("procedures/leia.txt"), "errado");
        WriteFile(root.filePath("java/Lib.JAR"), "jar %_VERSAO_%");
        WriteFile(root.filePath("views/V.pdc"), "pdc %_VERSAO_%");
        FCatalogue.SetProjectLocation("P", {{"CTRUN", "file://" + FSources.path()}, {"CPACK", "pk"}});
        FRepository
            = TArtefatosRepositoryFactory::GetRepository(FCatalogue.Session(), "P", "1.0", emptyRepoVar.Clear(), true);
    }
    // CheckoutFile takes the name by reference and rewrites it to the cleaned name found on disk;
    // that name is returned for checking.
    QString Checkout(const QString& AName, bool AExpected = true)
    {
        QString name = AName;
        EXPECT_EQ(FRepository->CheckoutFile(FOut.path(), name), AExpected) << AName.toStdString();
        return name;
    }
    QTemporaryDir FSources;
    QTemporaryDir FOut;
    TRepositoryPtr FRepository;
};

TEST_F(LocalRepositoryTest, NamesAreLookedUpByExtensionThenEverywhereIgnoringCase)
{
    // The name is cleaned and matched without regard to case, and the version macro in the content
    // is replaced with the quoted version '1.0'.
    EXPECT_EQ(Checkout("@Pkg_Cliente.pck;"), "PKG_CLIENTE.PCK");
    EXPECT_EQ(ReadFileBytes(FOut.filePath("PKG_CLIENTE.PCK")), "pkg '1.0'");
    EXPECT_EQ(Checkout("so_no_scripts.PCK"), "SO_NO_SCRIPTS.pck");
    // The views/modelo copy ("modelo") is chosen over listasBI's, and for .txt the listasBI copy
    // over procedures'.
    EXPECT_EQ(Checkout("vw_mod.SQL"), "VW_MOD.sql");
    EXPECT_EQ(ReadFileBytes(FOut.filePath("VW_MOD.sql")), "modelo");
    EXPECT_EQ(Checkout("LEIA.TXT"), "leia.txt");
    EXPECT_EQ(ReadFileBytes(FOut.filePath("leia.txt")), "txt");
    // Four files were checked out above, and FilesVersao holds four entries.
    EXPECT_EQ(FRepository->FilesVersao().size(), 4);
}

TEST_F(LocalRepositoryTest, ArchivesAndPdcFilesKeepTheirBytes)
{
    // Checked out by lowercase names, the .jar and .pdc files are written under their on-disk
    // names with the macro bytes left untouched.
    Checkout("lib.jar");
    Checkout("v.PDC");
    EXPECT_EQ(ReadFileBytes(FOut.filePath("Lib.JAR")), "jar %_VERSAO_%");
    EXPECT_EQ(ReadFileBytes(FOut.filePath("V.pdc")), "pdc %_VERSAO_%");
}

TEST_F(LocalRepositoryTest, ANameListedNowhereIsNotCheckedOut)
{
    // When no file matches, the result is false and nothing is written, though the name is still
    // cleaned.
    EXPECT_EQ(Checkout("@NAO_HA.pck;", false), "NAO_HA.pck");
    EXPECT_TRUE(QDir(FOut.path()).isEmpty());
}

TEST_F(LocalRepositoryTest, ANameThatWouldLeaveTheOutputFolderIsRefused)
{
    // A name leading out of the output folder throws instead of returning false.
    QString name = "../pk/PKG_CLIENTE.PCK";
    EXPECT_THROW(FRepository->CheckoutFile(FOut.path(), name), EFileError);
}

// A link may lead out of the repository, and a device or a FIFO never ends: only regular files
// whose real path stays inside are copied, the rest copy nothing.
TEST_F(LocalRepositoryTest, OnlyRegularFilesWhoseRealPathStaysInsideAreCopied)
{
    const QDir root(FSources.path());
    QTemporaryDir fora;
    WriteFile(fora.filePath("shadow"), "segredo");
    // The entries are a link to a file outside, a relative link to a file inside, a link to an
    // endless device, a link to an outside folder, and a FIFO. Only the inside link may be copied.
    ASSERT_TRUE(QFile::link(fora.filePath("shadow"), root.filePath("pk/SHADOW.pck")));
    ASSERT_TRUE(QFile::link("../listasBI/leia.txt", root.filePath("pk/DENTRO.pck")));
    ASSERT_TRUE(QFile::link("/dev/zero", root.filePath("pk/ZERO.pck")));
    ASSERT_TRUE(QFile::link(fora.path(), root.filePath("pk/PASTA.pck")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root.filePath("pk/FIFO.pck")).constData(), 0600), 0);
    FRepository
        = TArtefatosRepositoryFactory::GetRepository(FCatalogue.Session(), "P", "1.0", emptyRepoVar.Clear(), true);

    EXPECT_EQ(Checkout("DENTRO.pck"), "DENTRO.pck");
    EXPECT_EQ(ReadFileBytes(FOut.filePath("DENTRO.pck")), "txt");
    // Either a false result or an EFileError beginning "Arquivo recusado: [" is accepted, but in
    // both cases no file may appear in the output.
    for (const char* name : {"SHADOW.pck", "ZERO.pck", "PASTA.pck", "FIFO.pck"}) {
        QString checkedOut = name;
        try {
            EXPECT_FALSE(FRepository->CheckoutFile(FOut.path(), checkedOut)) << name;
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().startsWith("Arquivo recusado: [")) << e.Message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(FOut.filePath(name))) << name;
    }
}

TEST_F(LocalRepositoryTest, AFileLargerThanMaxBytesCopiesNothing)
{
    QTemporaryDir exe;
    // The limit of 3 is read while the repository is built; the folder is reset right after, so
    // the repository keeps the limit it read. leia.txt has exactly 3 bytes and passes, while
    // PKG_CLIENTE.PCK has 14 and is refused.
    SetExecutableFolder(exe.path());
    WriteFile(exe.filePath("Brimlow.ini"), "[HTTP]\nMaxBytes=3\n");
    FRepository
        = TArtefatosRepositoryFactory::GetRepository(FCatalogue.Session(), "P", "1.0", emptyRepoVar.Clear(), true);
    SetExecutableFolder({});
    EXPECT_EQ(Checkout("leia.txt"), "leia.txt");
    try {
        Checkout("PKG_CLIENTE.PCK");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().startsWith("Arquivo grande demais: [")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith("] passou do limite de 3 bytes (HTTP/MaxBytes)."))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(FOut.filePath("PKG_CLIENTE.PCK")));
}

TEST_F(LocalRepositoryTest, ALocationNamingNoFolderIsRefused)
{
    // "FILE:" names no folder, so building the repository throws.
    FCatalogue.Session().Execute("UPDATE SCRURLP SET CTRUNURLP = 'FILE:'");
    EXPECT_THROW(
        TArtefatosRepositoryFactory::GetRepository(FCatalogue.Session(), "P", "1.0", emptyRepoVar.Clear(), true),
        EFileError);
}

// File macros: every byte that is not a macro stays as it was.
class FileMacrosTest : public testing::Test {
protected:
    // Writes the content to a file, lets GeraCabecalhoScript rewrite it in place, and returns the
    // resulting bytes.
    QByteArray Substitute(const QByteArray& AContent)
    {
        const QString file = FDir.filePath("obj.pck");
        WriteFile(file, AContent);
        TArtefatosRepositoryLocal repository("P", "2.1.0", {}, {});
        repository.GeraCabecalhoScript(file);
        return ReadFileBytes(file);
    }
    QTemporaryDir FDir;
};

TEST_F(FileMacrosTest, MacrosAreReplacedQuotedAndCaseSensitively)
{
    // Every occurrence is replaced, the lowercase spelling is left alone, and the revision macro
    // becomes 'v1.0'.
    EXPECT_EQ(Substitute("a %_VERSAO_% b %_VERSAO_% c %_versao_% %_FILE_REVISION_%"),
        "a '2.1.0' b '2.1.0' c %_versao_% 'v1.0'");
    const QByteArray dated = Substitute("data %_FILE_DATE_%.");
    EXPECT_TRUE(dated.startsWith("data '") && dated.endsWith("'.")) << dated.toStdString();
    EXPECT_FALSE(dated.contains("%_FILE_DATE_%"));
}

TEST_F(FileMacrosTest, BytesOutsideTheMacrosAreKeptInAnyEncoding)
{
    struct TCase {
        QByteArray In, Out;
    };
    // Covers UTF-8 with and without a BOM, bytes that are not valid UTF-8, and UTF-16LE. In the
    // UTF-16 case the macro is not matched, since its characters are split by zero bytes: 24 bytes
    // are 2 for the BOM, 20 for ten characters and 2 for the newline, and 18 come out.
    const TCase cases[] = {
        {"UTF-8 sem BOM: a\xC3\xA7\xC3\xA3o \xE2\x82\xAC %_VERSAO_%\n",
            "UTF-8 sem BOM: a\xC3\xA7\xC3\xA3o \xE2\x82\xAC '2.1.0'\n"},
        {"\xEF\xBB\xBF"
         "com BOM %_VERSAO_%\r\n",
            "\xEF\xBB\xBF"
            "com BOM '2.1.0'\r\n"},
        {"1252: a\xE7\xE3o \x81\x8D\x90 %_VERSAO_%\r\nsem fim", "1252: a\xE7\xE3o \x81\x8D\x90 '2.1.0'\r\nsem fim"},
        {QByteArray("\xFF\xFE%\0_\0V\0E\0R\0S\0A\0O\0_\0%\0\n\0", 24),
            QByteArray("\xFF\xFE'\0"
                       "2\0.\0"
                       "1\0.\0"
                       "0\0'\0\n\0",
                18)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Substitute(c.In), c.Out) << c.In.toHex().toStdString();
}

// The macros are found in one pass; the result is still that of replacing each macro in turn,
// also where two macros share a "%" or a "%" stands alone.
TEST_F(FileMacrosTest, OnePassGivesWhatReplacingEachMacroInTurnGives)
{
    const QDateTime criado(QDate(2024, 3, 5), QTime(10, 20, 30));
    TArtefatosRepositoryLocal repository("P", "2.1.0", {}, {});
    const QByteArray data = "'" + FormataDataHora(criado).toUtf8() + "'";
    // Each expected value comes from replacing the macros one at a time: in
    // "%_FILE_DATE_%_VERSAO_%" the version macro takes the shared '%' first, giving
    // "%_FILE_DATE_'2.1.0'" with no date left. The single pass must give the same.
    for (const QByteArray text : {"%_FILE_DATE_%_VERSAO_%", "%_VERSAO_%_FILE_REVISION_%", "%%_VERSAO_%%", "%_VERSAO_",
             "100% %_FILE_DATE_% e %_FILE_REVISION_%%_VERSAO_%", "%", "", "sem macros"}) {
        QByteArray emSequencia = text;
        emSequencia.replace("%_FILE_REVISION_%", "'v1.0'").replace("%_VERSAO_%", "'2.1.0'");
        emSequencia.replace("%_FILE_DATE_%", data);
        EXPECT_EQ(repository.ComMacros(text, [&] { return criado; }), emSequencia) << text.toStdString();
    }
}

// One repository writes many files: each gets the date it was made, down to the second.
TEST_F(FileMacrosTest, EachFileGetsItsOwnDate)
{
    TArtefatosRepositoryLocal repository("P", "2.1.0", {}, {});
    const QDateTime primeiro(QDate(2024, 3, 5), QTime(10, 20, 30, 100));
    // The moments differ by 500 ms, 1 s, 1 day and a UTC offset, repeat the first, and include a
    // null date. Each result must match its own moment.
    const QDateTime datas[] = {primeiro, primeiro.addMSecs(500), primeiro.addSecs(1), primeiro.addDays(1),
        primeiro.toOffsetFromUtc(3600), primeiro, QDateTime()};
    for (const QDateTime& criado : datas)
        EXPECT_EQ(
            repository.ComMacros("%_FILE_DATE_%", [&] { return criado; }), "'" + FormataDataHora(criado).toUtf8() + "'")
            << criado.toString(Qt::ISODateWithMs).toStdString();
}

// Reading the clock or a file's times costs more than the rest: the moment is asked only where
// the date's macro is, or can come through the version's value.
TEST_F(FileMacrosTest, TheMomentIsAskedOnlyWhereTheDateMacroCanBe)
{
    const QDateTime criado(QDate(2024, 3, 5), QTime(10, 20, 30));
    const QByteArray data = "'" + FormataDataHora(criado).toUtf8() + "'";
    struct TCase {
        QString Versao;
        QByteArray In, Out;
        bool Pergunta;
    };
    // In the last case the version text is itself the date macro, so "%_VERSAO_%" becomes the date
    // wrapped in two pairs of quotes, and the moment must be asked for even though the input names
    // no date.
    const TCase cases[] = {
        {QStringLiteral("2.1.0"), "%_VERSAO_% %_FILE_REVISION_%", "'2.1.0' 'v1.0'", false},
        {QStringLiteral("2.1.0"), "100% sem data", "100% sem data", false},
        {QStringLiteral("2.1.0"), "em %_FILE_DATE_%", "em " + data, true},
        {QStringLiteral("%_FILE_DATE_%"), "%_VERSAO_%", "'" + data + "'", true},
    };
    for (const TCase& c : cases) {
        TArtefatosRepositoryLocal repository("P", c.Versao, {}, {});
        int perguntas = 0;
        EXPECT_EQ(repository.ComMacros(c.In,
                      [&] {
                          ++perguntas;
                          return criado;
                      }),
            c.Out)
            << c.In.toStdString();
        // Only whether the moment was asked is checked, not how many times.
        EXPECT_EQ(perguntas > 0, c.Pergunta) << c.In.toStdString();
    }
}

TEST_F(FileMacrosTest, AMissingFileIsLeftAlone)
{
    TArtefatosRepositoryLocal repository("P", "2.1.0", {}, {});
    // A missing file raises nothing and is not created.
    EXPECT_NO_THROW(repository.GeraCabecalhoScript(FDir.filePath("nao-existe.pck")));
    EXPECT_FALSE(QFileInfo::exists(FDir.filePath("nao-existe.pck")));
}

} // namespace
