// The catalogue file: creation, logon refusals, the schema's names and the reading statements.
#include "catalogue/UArquivosCatalogo.h"
#include "catalogue/UCatalogo.h"
#include "catalogue/UConexaoPostgres.h"
#include "catalogue/UManutencao.h"
#include "catalogue/UVersoes.h"
#include "frame/UAmbiente.h"
#include "frame/UErros.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

QStringList Columns(TTestCatalogue& ACatalogue, const QString& ATable)
{
    return ACatalogue.Rows(QStringLiteral("PRAGMA table_info(%1)").arg(ATable), {QStringLiteral("name")});
}

// Another program's connection to a catalogue file, straight through SQLite.
struct TFechaSqlite {
    void operator()(sqlite3* ADb) const { sqlite3_close_v2(ADb); }
};
using TOutroPrograma = std::unique_ptr<sqlite3, TFechaSqlite>;

TOutroPrograma AbreOutroPrograma(const QString& AArquivo)
{
    sqlite3* raw = nullptr;
    const int opened
        = sqlite3_open_v2(AArquivo.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    TOutroPrograma db(raw);
    EXPECT_EQ(opened, SQLITE_OK) << AArquivo.toStdString();
    return db;
}

// The result code of a statement run on the other program's connection.
int Roda(const TOutroPrograma& ADb, const char* ASql)
{
    return sqlite3_exec(ADb.get(), ASql, nullptr, nullptr, nullptr);
}

QStringList Strings(TCatalogueQuery& AQuery, const QString& AColumn)
{
    QStringList values;
    for (AQuery.Open(); !AQuery.Eof(); AQuery.Next())
        values << AQuery.FieldAsString(AColumn);
    return values;
}

TEST(CatalogueSchema, EveryTableHasItsColumnsByTheirExactNames)
{
    TTestCatalogue catalogue;
    const std::pair<QString, QStringList> tables[] = {
        {"SCRPROJ", {"CIDPROJ", "CDESCPROJ", "CSITUPROJ"}},
        {"SCRVERS", {"CIDVERS", "CIDPROJ", "CIDDPVERS", "DDTESVERS", "DDTFEVERS", "CSITUVERS", "DDTABVERS"}},
        {"SCRBLOC", {"CIDBLOC", "CDESCBLOC"}},
        {"SCRTIPS", {"CIDTIPS", "CDESCTIPS"}},
        {"SCRSCRI",
            {"CIDVERS", "CIDPROJ", "CIDBLOC", "CIDTIPS", "NORDESCRI", "DDATASCRI", "CLOGIUSUA", "CSCRISCRI",
                "CSITUSCRI", "ATENDIMENTO", "TAREFA", "LIQUIBASE_CHANGESET_XML"}},
        {"SCRCHGL",
            {"CIDVERS", "CIDPROJ", "NORDECHGL", "CTIPOCHGL", "DDATACHGL", "CLOGIUSUA", "CMODUCHGL", "CCLIECHGL",
                "CSITUCHGL", "ATENDIMENTO", "TAREFA", "CCOMECHGL", "CCMESCHGL"}},
        {"SCRURLP",
            {"CIDPROJ", "CTRUNURLP", "CPACKURLP", "CPROCURLP", "CTRIGURLP", "CVIEWURLP", "CVWMDURLP", "CSCRIURLP",
                "CJAVAURLP"}},
        {"SCRURLV",
            {"CIDVERS", "CIDPROJ", "CTRUNURLV", "CPACKURLV", "CPROCURLV", "CTRIGURLV", "CVIEWURLV", "CVWMDURLV",
                "CSCRIURLV", "CJAVAURLV"}},
    };
    for (const auto& [table, columns] : tables)
        EXPECT_EQ(Columns(catalogue, table), columns) << table.toStdString();
}

TEST(CatalogueSchema, SixBlocksAndSixTypesAreSeeded)
{
    TTestCatalogue catalogue;
    TCatalogueQuery blocks(catalogue.Session(), "ODSBlocos", catalogue.Session().Dialect().ODSBlocos);
    EXPECT_EQ(Strings(blocks, "IdBloco"), QStringList({"1", "2", "3", "4", "6"}));
    EXPECT_EQ(Strings(blocks, "Descrição").first(), "1-INICIO");
    TCatalogueQuery types(catalogue.Session(), "ODSTips", catalogue.Session().Dialect().ODSTips);
    EXPECT_EQ(Strings(types, "IdTipo"), QStringList({"1", "2", "3", "4", "5"}));

    EXPECT_EQ(
        catalogue.Rows("SELECT COUNT(*) AS N FROM SCRBLOC WHERE CIDBLOC BETWEEN 1 AND 6", {"N"}), QStringList({"6"}));
    EXPECT_EQ(
        catalogue.Rows("SELECT COUNT(*) AS N FROM SCRTIPS WHERE CIDTIPS BETWEEN 1 AND 6", {"N"}), QStringList({"6"}));
}

TEST(CatalogueSchema, RequiredColumnsAndKeysAreEnforced)
{
    TTestCatalogue catalogue;
    catalogue.AddProject("P");
    catalogue.AddVersion("P", "1.0");
    EXPECT_THROW(catalogue.AddVersion("P", "1.0"), ECatalogueError);
    EXPECT_THROW(catalogue.AddVersion("NINGUEM", "1.0"), ECatalogueError);
    EXPECT_THROW(catalogue.AddScript("P", "1.0", 2, 1, 1, "x", {{"CLOGIUSUA", QVariant()}}), ECatalogueError);
    EXPECT_THROW(catalogue.AddScript("P", "2.0", 2, 1, 1, "x"), ECatalogueError);
}

TEST(CatalogueSchema, VersionsCreatedWithinOneSecondSortNewestFirst)
{
    TTestCatalogue catalogue;
    catalogue.AddProject("P");
    for (const char* version : {"1.0.9", "1.0.10", "1.0.2"}) {
        catalogue.AddVersion("P", version);
        QThread::msleep(3);
    }
    TCatalogueQuery versions(catalogue.Session(), "ODSVersoes", catalogue.Session().Dialect().ODSVersoes);
    versions.SetVariable("CIDPROJ", "P");
    EXPECT_EQ(Strings(versions, "CIDVERS"), QStringList({"1.0.2", "1.0.10", "1.0.9"}));
}

TEST(CatalogueSchema, VersionFunctionOrdersNumerically)
{
    EXPECT_LT(ConverteVersaoStrToNum("17.1.1"), ConverteVersaoStrToNum("17.1.10"));
    EXPECT_LT(ConverteVersaoStrToNum("17.1.10"), ConverteVersaoStrToNum("17.2"));
    EXPECT_LT(ConverteVersaoStrToNum("9.9.9"), ConverteVersaoStrToNum("17.1.1"));
    EXPECT_EQ(ConverteVersaoStrToNum("17.1"), ConverteVersaoStrToNum("17.1.0"));

    TTestCatalogue catalogue;
    catalogue.AddProject("P");
    for (const char* version : {"17.1.10", "16.9.0", "17.1.1", "17.2.0", "18.0.0"})
        catalogue.AddVersion("P", version);
    catalogue.AddVersion("P", "17.5.0", {}, "I");
    TCatalogueQuery versions(catalogue.Session(), "ODSVersoes_Gera", catalogue.Session().Dialect().ODSVersoes_Gera);
    versions.SetVariable("CIDPROJ", "P");
    EXPECT_EQ(Strings(versions, "CIDVERS"), QStringList({"17.1.1", "17.1.10", "17.2.0", "18.0.0"}));
}

// The stored order of versions relies on these numbers: they must not change for any version
// that fits, and a version too large stops at the largest number instead of turning negative.
TEST(CatalogueSchema, VersionNumbersAreExactAndStopAtTheLargest)
{
    constexpr qint64 maior = std::numeric_limits<qint64>::max();
    const struct {
        const char* Versao;
        qint64 Numero;
    } casos[] = {
        {"17.1.1", 17'00001'00001'00000},
        {"22.6.2.15", 22'00006'00002'00015},
        {"1.123456", 1'99999'00000'00000},
        {"7a.3b", 7'00003'00000'00000},
        {"", 0},
        {"9223.37203.68547.75807", maior},
        {"9223.37203.68547.75808", maior},
        {"9224", maior},
        {"99999.99999.99999.99999", maior},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ConverteVersaoStrToNum(caso.Versao), caso.Numero) << caso.Versao;
    EXPECT_LT(ConverteVersaoStrToNum("9223.37203"), ConverteVersaoStrToNum("10000"));
}

// The day a date text starts with, read from its digits where it starts with "YYYY-MM-DD":
// the same day as the ISO reading of its first ten characters, valid or not.
TEST(CatalogueDates, TheDayOfADateTextIsTheIsoDayOfItsFirstTenCharacters)
{
    struct TCase {
        const char* Texto;
        QDate Esperado;
    };
    const TCase cases[] = {
        {"2024-03-05 14:07:09", QDate(2024, 3, 5)},
        {"2024-02-29", QDate(2024, 2, 29)},
        {"0999-12-31x", QDate(999, 12, 31)},
        {"2023-02-29", QDate()},
        {"2024-13-01", QDate()},
        {"0000-01-01", QDate()},
        {"2024-3-05", QDate()},
        {"2024/03/05", QDate(2024, 3, 5)},
        {"2024-03-0", QDate()},
        {"", QDate()},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(CatalogueTextToDay(c.Texto), c.Esperado) << c.Texto;
        EXPECT_EQ(CatalogueTextToDay(c.Texto), QDate::fromString(QString::fromLatin1(c.Texto).left(10), Qt::ISODate))
            << c.Texto;
    }
}

TEST(CatalogueSchema, ChangeLogEntriesComeNewThenImprovementsThenTheRest)
{
    TTestCatalogue catalogue;
    catalogue.AddProject("P");
    catalogue.AddVersion("P", "1.0");
    catalogue.AddChangeLog("P", "1.0", 1, "C", "c1", "c1");
    catalogue.AddChangeLog("P", "1.0", 2, "X", "x2", "x2");
    catalogue.AddChangeLog("P", "1.0", 3, "M", "m3", "m3");
    catalogue.AddChangeLog("P", "1.0", 4, "N", "n4", "n4");
    catalogue.AddChangeLog("P", "1.0", 5, "N", "n5", "n5", {{"CSITUCHGL", "I"}});
    catalogue.AddChangeLog("P", "1.0", 0, "M", "m0", "m0");
    TCatalogueQuery entries(catalogue.Session(), "ODSGeraChangeLogs", catalogue.Session().Dialect().ODSGeraChangeLogs);
    entries.SetVariable("CIDPROJ", "P");
    entries.SetVariable("CIDVERS", "1.0");
    EXPECT_EQ(Strings(entries, "CCOMECHGL"), QStringList({"n4", "m0", "m3", "c1", "x2"}));
    EXPECT_EQ(Strings(entries, "TipoCHGL"), QStringList({"NEW", "CHG", "CHG", "BUG", "BUG"}));
}

class CatalogueLogon : public testing::Test {
protected:
    void SetUp() override { SetExecutableFolder(FDir.path()); }
    void TearDown() override { SetExecutableFolder({}); }
    QString LogonError(const QString& ADatabase)
    {
        TCatalogueSession session;
        session.LogonDatabase = ADatabase;
        try {
            session.LogOn();
        } catch (const ECatalogueError& e) {
            EXPECT_FALSE(session.Connected());
            return e.Message();
        }
        return {};
    }
    QTemporaryDir FDir;
};

TEST_F(CatalogueLogon, RelativeNamesResolveBesideTheExecutableWithSqliteExtension)
{
    TCatalogueSession session;
    session.LogonDatabase = "catalogo";
    EXPECT_EQ(session.CatalogueFile(), FDir.filePath("catalogo.sqlite"));
    session.LogonDatabase = "dados/cat.db";
    EXPECT_EQ(session.CatalogueFile(), FDir.filePath("dados/cat.db"));
    session.LogonDatabase = "/srv/brimlow/cat";
    EXPECT_EQ(session.CatalogueFile(), "/srv/brimlow/cat.sqlite");

    session.LogonDatabase = "catalogo";
    session.CriaCatalogo();
    EXPECT_TRUE(session.Connected());
    session.LogOff();
    session.LogOn();
    EXPECT_TRUE(session.Connected());
}

TEST_F(CatalogueLogon, AMissingCatalogueIsAnErrorAndNoFileIsCreated)
{
    const QString message = LogonError("inexistente");
    EXPECT_EQ(message, "O catálogo " + FDir.filePath("inexistente.sqlite") + " não existe. Crie-o com -CRIACATALOGO.");
    EXPECT_FALSE(QFileInfo::exists(FDir.filePath("inexistente.sqlite")));
}

TEST_F(CatalogueLogon, AFileThatIsNotACatalogueIsRefusedAndLeftAsItWas)
{
    WriteFile(FDir.filePath("lixo.sqlite"), "isto não é um banco de dados, só texto qualquer\n");
    EXPECT_TRUE(
        LogonError("lixo").startsWith("O arquivo " + FDir.filePath("lixo.sqlite") + " não é um catálogo do Brimlow"));
    EXPECT_EQ(ReadFileBytes(FDir.filePath("lixo.sqlite")), "isto não é um banco de dados, só texto qualquer\n");

    ASSERT_EQ(Roda(AbreOutroPrograma(FDir.filePath("outro.sqlite")), "CREATE TABLE T (X)"), SQLITE_OK);
    EXPECT_EQ(LogonError("outro"),
        "O arquivo " + FDir.filePath("outro.sqlite") + " não é um catálogo do Brimlow: falta a tabela SCRPROJ");
}

TEST_F(CatalogueLogon, CreatingRefusesAnExistingFile)
{
    WriteFile(FDir.filePath("existe.sqlite"), "dados importantes");
    TCatalogueSession session;
    session.LogonDatabase = "existe";
    try {
        session.CriaCatalogo();
        FAIL() << "no error";
    } catch (const ECatalogueError& e) {
        EXPECT_EQ(e.Message(), "O catálogo " + FDir.filePath("existe.sqlite") + " já existe; nada foi alterado.");
    }
    EXPECT_EQ(ReadFileBytes(FDir.filePath("existe.sqlite")), "dados importantes");
}

// A generation keeps its read open while it waits on the network; a person saving a script
// meanwhile must not be locked out.
TEST_F(CatalogueLogon, AnOpenReadDoesNotBlockAWriter)
{
    TCatalogueSession leitor;
    leitor.LogonDatabase = "catalogo";
    leitor.CriaCatalogo();
    leitor.Execute("INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('A', 'A')");
    leitor.Execute("INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('B', 'A')");
    TCatalogueQuery leitura(leitor, "ODSLeitura", "SELECT CIDPROJ FROM SCRPROJ ORDER BY CIDPROJ");
    leitura.Open();
    ASSERT_EQ(leitura.FieldAsString("CIDPROJ"), "A");

    TCatalogueSession escritor;
    escritor.LogonDatabase = "catalogo";
    escritor.LogOn();
    EXPECT_NO_THROW(escritor.Execute("INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('C', 'A')"));
    leitura.Next();
    EXPECT_EQ(leitura.FieldAsString("CIDPROJ"), "B");
    TCatalogueQuery modo(escritor, "Modo", "PRAGMA journal_mode");
    modo.Open();
    ASSERT_FALSE(modo.Eof());
    EXPECT_EQ(modo.FieldAsString("journal_mode"), "wal");
}

TEST_F(CatalogueLogon, ACatalogueHeldByAnotherWriterIsReportedBusy)
{
    {
        TCatalogueSession criador;
        criador.LogonDatabase = "catalogo";
        criador.CriaCatalogo();
    }
    {
        // Another program holding the file in the older journal mode, inside a write.
        const TOutroPrograma outro = AbreOutroPrograma(FDir.filePath("catalogo.sqlite"));
        ASSERT_EQ(Roda(outro, "PRAGMA journal_mode = DELETE"), SQLITE_OK);
        ASSERT_EQ(Roda(outro, "BEGIN EXCLUSIVE"), SQLITE_OK);

        const QString message = LogonError("catalogo");
        EXPECT_EQ(message,
            "O catálogo " + FDir.filePath("catalogo.sqlite")
                + " está ocupado por outro programa (esperados 5 s); tente de novo mais tarde.");
        ASSERT_EQ(Roda(outro, "ROLLBACK"), SQLITE_OK);
    }
    EXPECT_EQ(LogonError("catalogo"), "");
}

// ---------------------------------------------------------------------------------------
// SQLite's locks on the catalogue belong to the process: closing any other descriptor of the
// file drops them, and another program then takes the catalogue for its own.

// The message of a refused write, or empty when it went through.
QString Recusa(TCatalogueSession& ASession, const QString& ASql)
{
    try {
        ASession.Execute(ASql);
    } catch (const ECatalogueError& e) {
        return e.Message();
    }
    return {};
}

QStringList Linhas(const QString& AArquivo, const QString& ASql)
{
    TCatalogueSession session;
    session.LogonDatabase = AArquivo;
    session.LogOn();
    TCatalogueQuery query(session, "Linhas", ASql);
    QStringList linhas;
    for (query.Open(); !query.Eof(); query.Next())
        linhas << query.FieldAsString(query.ColumnName(0));
    return linhas;
}

TEST(CatalogueLocks, AConnectionThatLostItsLocksStopsWritingAndTheCatalogueStaysWhole)
{
    TTestCatalogue catalogue;
    TExeSandbox console;
    console.WriteSettings("[SESSAO]\nLogonDatabase=" + catalogue.File() + "\n");
    catalogue.AddProject("P");
    ASSERT_EQ(Recusa(catalogue.Session(), "INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('Q', 'A')"), "");

    {
        // What a file dialog's type detection used to do to the catalogue in its folder.
        QFile leitura(catalogue.File());
        ASSERT_TRUE(leitura.open(QIODevice::ReadOnly));
    }
    // Alone with the file, the console checkpoints it and deletes the -wal and -shm.
    const auto busca = console.Run({"-LOCALIZAR", "x"});
    ASSERT_EQ(busca.ExitCode, 0) << busca.Err.toStdString();

    const QString recusa = Recusa(catalogue.Session(), "INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('R', 'A')");
    EXPECT_TRUE(recusa.startsWith("O catálogo " + catalogue.File() + " perdeu a proteção contra outros programas ("))
        << recusa.toStdString();
    EXPECT_TRUE(recusa.endsWith("). Nada foi gravado: feche o Brimlow e abra-o de novo antes de continuar."));
    EXPECT_THROW(catalogue.Session().InTransaction([&] { catalogue.AddProject("S"); }), ECatalogueError);

    const auto novaVersao = console.Run({"-NOVAVERSAO", "P", "2.0.0"});
    ASSERT_EQ(novaVersao.ExitCode, 0) << novaVersao.Err.toStdString();
    // Closing leaves the catalogue to the files now on disk.
    catalogue.Session().LogOff();

    EXPECT_EQ(Linhas(catalogue.File(), "PRAGMA integrity_check"), QStringList {"ok"});
    EXPECT_EQ(Linhas(catalogue.File(), "SELECT CIDPROJ FROM SCRPROJ ORDER BY CIDPROJ"), QStringList({"P", "Q"}));
    EXPECT_EQ(Linhas(catalogue.File(), "SELECT CIDVERS FROM SCRVERS"), QStringList {"2.0.0"});
}

TEST(CatalogueLocks, ClosingAnotherDescriptorOfItsFilesStopsTheConnectionsWrites)
{
    for (const QString sufixo : {"", "-shm"}) {
        TTestCatalogue catalogue;
        ASSERT_EQ(Recusa(catalogue.Session(), "INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('Q', 'A')"), "");
        {
            QFile leitura(catalogue.File() + sufixo);
            ASSERT_TRUE(leitura.open(QIODevice::ReadOnly));
        }
        EXPECT_TRUE(Recusa(catalogue.Session(), "INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('R', 'A')")
                        .contains("(este processo não tem mais os bloqueios do SQLite sobre os seus arquivos)"))
            << sufixo.toStdString();
    }
}

TEST(CatalogueLocks, AWalReplacedUnderTheConnectionStopsItsWrites)
{
    TTestCatalogue catalogue;
    catalogue.Session().Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    ASSERT_TRUE(QFile::remove(catalogue.File() + "-wal"));
    EXPECT_TRUE(
        Recusa(catalogue.Session(), "INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('Q', 'A')")
            .contains("(o arquivo " + catalogue.File() + "-wal foi apagado ou substituído por outro programa)"));
}

TEST(CatalogueLocks, TheFilesOfAnOpenCatalogueAreNeverReadAsScripts)
{
    TTestCatalogue catalogue;
    WriteFile(catalogue.Folder() + "/script.sql", "select 1 from dual;\n");
    QString erros;
    EXPECT_EQ(ScriptDoArquivo(TTipoScript::DML, catalogue.Folder() + "/script.sql", erros), "select 1 from dual;");
    for (const char* sufixo : {"", "-wal", "-shm"}) {
        const QString arquivo = catalogue.Folder() + "/./" + QFileInfo(catalogue.File()).fileName() + sufixo;
        EXPECT_TRUE(EhArquivoDeCatalogo(arquivo)) << arquivo.toStdString();
        try {
            ScriptDoArquivo(TTipoScript::DML, arquivo, erros);
            ADD_FAILURE() << "read " << arquivo.toStdString();
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().startsWith("O arquivo " + arquivo + " pertence ao catálogo aberto"));
        }
    }
    EXPECT_EQ(Linhas(catalogue.File(), "PRAGMA integrity_check"), QStringList {"ok"});
    catalogue.Session().LogOff();
    EXPECT_FALSE(EhArquivoDeCatalogo(catalogue.File()));
}

// SQLite opens whatever it is given, and creates its journal beside it: a device, a FIFO, a
// folder, or a link to one of them, is refused before SQLite sees it, and nothing appears
// beside it.
TEST_F(CatalogueLogon, OnlyARegularFileIsOpenedAndNothingIsCreatedBesideAnythingElse)
{
    const QDir dir(FDir.path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.sqlite")).constData(), 0600), 0);
    dir.mkdir("pasta.sqlite");
    ASSERT_TRUE(QFile::link("/dev/null", dir.filePath("nulo.sqlite")));
    ASSERT_TRUE(QFile::link(dir.filePath("pasta.sqlite"), dir.filePath("atalho.sqlite")));
    const QStringList antes = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const char* nome : {"fifo", "pasta", "nulo", "atalho"}) {
        const QString arquivo = dir.filePath(QString::fromLatin1(nome) + ".sqlite");
        for (const bool leitura : {true, false}) {
            TCatalogueSession session;
            session.LogonDatabase = nome;
            session.SomenteLeitura = leitura;
            try {
                session.LogOn();
                ADD_FAILURE() << nome << " opened";
            } catch (const ECatalogueError& e) {
                EXPECT_EQ(e.Message(),
                    "O catálogo " + arquivo
                        + " não é um arquivo comum (uma pasta, um dispositivo...); nada foi aberto.");
            }
        }
    }
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), antes);
    EXPECT_FALSE(QFileInfo::exists("/dev/null-journal"));

    // A link to a catalogue is the catalogue; a new catalogue is never created through a link.
    TCatalogueSession criador;
    criador.LogonDatabase = "real";
    criador.CriaCatalogo();
    criador.LogOff();
    ASSERT_TRUE(QFile::link(dir.filePath("real.sqlite"), dir.filePath("ligado.sqlite")));
    EXPECT_EQ(LogonError("ligado"), "");
    ASSERT_TRUE(QFile::link(dir.filePath("alvo.sqlite"), dir.filePath("pendente.sqlite")));
    TCatalogueSession outro;
    outro.LogonDatabase = "pendente";
    EXPECT_THROW(outro.CriaCatalogo(), ECatalogueError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("alvo.sqlite")));
}

// The journal mode is in the file's header (bytes 18 and 19: 1 for the older mode, 2 for WAL).
char ModoNoCabecalho(const QString& AArquivo)
{
    return ReadFileBytes(AArquivo).at(18);
}

TEST_F(CatalogueLogon, AReaderNeverCreatesNorChangesTheFile)
{
    // An empty file is an empty database to SQLite: refused as no catalogue, and left empty.
    WriteFile(FDir.filePath("vazio.sqlite"), "");
    for (const bool leitura : {true, false}) {
        TCatalogueSession session;
        session.LogonDatabase = "vazio";
        session.SomenteLeitura = leitura;
        EXPECT_THROW(session.LogOn(), ECatalogueError);
        EXPECT_EQ(QFileInfo(FDir.filePath("vazio.sqlite")).size(), 0) << leitura;
    }

    // A catalogue another program keeps in the older journal mode stays in it for a reader.
    {
        TCatalogueSession criador;
        criador.LogonDatabase = "catalogo";
        criador.CriaCatalogo();
    }
    const QString arquivo = FDir.filePath("catalogo.sqlite");
    ASSERT_EQ(Roda(AbreOutroPrograma(arquivo), "PRAGMA journal_mode = DELETE"), SQLITE_OK);
    const QByteArray bytes = ReadFileBytes(arquivo);
    ASSERT_EQ(ModoNoCabecalho(arquivo), 1);
    {
        TCatalogueSession leitor;
        leitor.LogonDatabase = "catalogo";
        leitor.SomenteLeitura = true;
        leitor.LogOn();
        TCatalogueQuery blocos(leitor, "ODSBlocos", leitor.Dialect().ODSBlocos);
        EXPECT_EQ(Strings(blocos, "IdBloco").size(), 5);
        EXPECT_THROW(leitor.Execute("INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('X', 'A')"), ECatalogueError);
    }
    EXPECT_EQ(ReadFileBytes(arquivo), bytes);
    TCatalogueSession escritor;
    escritor.LogonDatabase = "catalogo";
    escritor.LogOn();
    EXPECT_EQ(ModoNoCabecalho(arquivo), 2);
}

// A catalogue on a read-only mount: reading works, in either kind of session, and a change
// says the catalogue is read-only.
TEST_F(CatalogueLogon, ACatalogueThatCannotBeWrittenIsReadAndAChangeSaysSo)
{
    {
        TCatalogueSession criador;
        criador.LogonDatabase = "catalogo";
        criador.CriaCatalogo();
        criador.Execute("INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('ERP', 'A')");
    }
    const TPastaSomenteLeitura pasta(FDir.path());
    PULA_SEM_SOMENTE_LEITURA(pasta);
    const QString arquivo = QDir(pasta.Pasta()).filePath("catalogo.sqlite");
    const QByteArray bytes = ReadFileBytes(arquivo);
    for (const bool leitura : {true, false}) {
        TCatalogueSession session;
        session.LogonDatabase = arquivo;
        session.SomenteLeitura = leitura;
        session.LogOn();
        TCatalogueQuery projetos(session, "ODSProjetos", session.Dialect().ODSProjetos);
        EXPECT_EQ(Strings(projetos, "CIDPROJ"), QStringList {"ERP"});
        try {
            TVersoes(session).CriaVersao({"ERP", "1.0"});
            ADD_FAILURE() << "no error";
        } catch (const ECatalogueError& e) {
            EXPECT_EQ(e.Message(),
                "O catálogo " + QFileInfo(arquivo).canonicalFilePath() + " é somente leitura; nada foi alterado.");
        }
    }
    EXPECT_EQ(ReadFileBytes(arquivo), bytes);
    EXPECT_EQ(QDir(pasta.Pasta()).entryList(QDir::Files), QStringList {"catalogo.sqlite"});
}

// A malformed address is echoed whole by the client library: the password goes from it, and
// from every token the library quotes, before any message shows it.
TEST(PostgresAddress, NoMessageShowsThePasswordWhateverTheAddressLooksLike)
{
    struct TCase {
        QString Uri, SemSenha;
    };
    const TCase cases[] = {
        {"postgresql://u:S3cr3t@[::1:15432/db", "postgresql://u@[::1:15432/db"},
        {"postgresql://u:S3%zzcr3t@127.0.0.1:1/db", "postgresql://u@127.0.0.1:1/db"},
        {"postgresql://u:S3cr3t@127.0.0.1:porta/db", "postgresql://u@127.0.0.1:porta/db"},
        {"postgresql://u:S3cr3t/x@127.0.0.1:1/db", "postgresql://u@127.0.0.1:1/db"},
        {"postgresql://127.0.0.1:1/db?Password=S3cr3t&nada=1", "postgresql://127.0.0.1:1/db?nada=1"},
        {"postgresql://127.0.0.1:1/db?sslmode=x&password=S3%63r3t", "postgresql://127.0.0.1:1/db?sslmode=x"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Uri.toStdString());
        EXPECT_EQ(UriSemSenha(c.Uri), c.SemSenha);
        TCatalogueSession session;
        session.LogonDatabase = c.Uri;
        session.LogonPassword = "OutraS3nha";
        EXPECT_EQ(session.NomeCatalogo(), c.SemSenha);
        try {
            session.LogOn();
            ADD_FAILURE() << "connected";
        } catch (const ECatalogueError& e) {
            for (const char* segredo : {"S3cr3t", "S3%zzcr3t", "S3%63r3t", "OutraS3nha"})
                EXPECT_FALSE(e.Message().contains(QString::fromLatin1(segredo))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().startsWith("Não foi possível conectar ao catálogo " + c.SemSenha + ": "))
                << e.Message().toStdString();
        }
    }
}

} // namespace
