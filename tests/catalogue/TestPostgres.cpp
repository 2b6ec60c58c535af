// The catalogue on a PostgreSQL server of the tests' own: creation and logon refusals, the
// catalogue function, a connection lost mid-change, two sessions changing one version at once,
// and the copy of a catalogue between the dialects.
#include "catalogue/UCatalogo.h"
#include "catalogue/UManutencao.h"
#include "frame/UErros.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class PostgresTest : public testing::Test {
protected:
    void SetUp() override { PULA_SEM_SERVIDOR(TDialetoTeste::Postgres); }
};

TEST_F(PostgresTest, CreationTakesAnEmptyDatabaseOnlyAndLogonWantsACatalogue)
{
    const TBancoTeste banco;
    TCatalogueSession session;
    session.LogonDatabase = banco.Uri();
    try {
        session.LogOn();
        FAIL() << "logged on to an empty database";
    } catch (const ECatalogueError& e) {
        EXPECT_TRUE(e.Message().contains("falta a tabela SCRPROJ")) << e.Message().toStdString();
    }
    session.CriaCatalogo();
    EXPECT_TRUE(session.ServerVersion().startsWith("PostgreSQL ")) << session.ServerVersion().toStdString();
    session.Execute("INSERT INTO SCRPROJ (CIDPROJ) VALUES ('KEEP')");

    TCatalogueSession again;
    again.LogonDatabase = banco.Uri();
    try {
        again.CriaCatalogo();
        FAIL() << "created over an existing catalogue";
    } catch (const ECatalogueError& e) {
        EXPECT_TRUE(e.Message().contains("já contém a tabela")) << e.Message().toStdString();
    }
    again.LogOn();
    TCatalogueQuery projects(again, "ODSProjetos", again.Dialect().ODSProjetos);
    projects.Open();
    EXPECT_EQ(projects.FieldAsString("CIDPROJ"), "KEEP");
    EXPECT_GT(projects.FieldAsInteger("ROWID"), 0);
}

TEST_F(PostgresTest, ThePasswordIsNeverShown)
{
    TCatalogueSession session;
    session.LogonDatabase = "postgresql://alguem:segredo@127.0.0.1:1/nada?password=outro&connect_timeout=2";
    session.LogonPassword = "terceiro";
    EXPECT_EQ(session.NomeCatalogo(), "postgresql://alguem@127.0.0.1:1/nada?connect_timeout=2");
    try {
        session.LogOn();
        FAIL() << "connected to a closed port";
    } catch (const ECatalogueError& e) {
        EXPECT_FALSE(
            e.Message().contains("segredo") || e.Message().contains("outro") || e.Message().contains("terceiro"))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("127.0.0.1")) << e.Message().toStdString();
    }
}

TEST_F(PostgresTest, TheServerFunctionOrdersVersionsAsTheProgramDoes)
{
    TTestCatalogue catalogo(TDialetoTeste::Postgres);
    for (const QString versao : {"17.1.1", "17.1.10", "17.2", "1.2.3.4.5", "abc", "9000.99999.123456", "7a.3", "",
             "0.0.0.1", "9223.37203.68547.75807", "9223.37203.68547.75808", "9224", "99999.99999.99999.99999"}) {
        TCatalogueQuery query(catalogo.Session(), "versao", "SELECT converteversaostrtonum(:V) N");
        query.SetVariable("V", versao);
        query.Open();
        EXPECT_EQ(query.FieldAsInteger("N"), ConverteVersaoStrToNum(versao)) << versao.toStdString();
    }
}

TEST_F(PostgresTest, UpperCaseIsUnicodeAware)
{
    TTestCatalogue catalogo(TDialetoTeste::Postgres);
    EXPECT_EQ(catalogo.Rows("SELECT upper('ação çé') U", {"U"}), QStringList {"AÇÃO ÇÉ"});
    // The search's own function, whatever the database's locale ("C" changes only ASCII).
    const TBancoTeste banco;
    const QString nome = banco.Uri().section('/', 3).section('?', 0, 0);
    TBancoTeste::Administra("DROP DATABASE " + nome);
    TBancoTeste::Administra(
        "CREATE DATABASE " + nome + " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
    TCatalogueSession session;
    session.LogonDatabase = banco.Uri();
    session.CriaCatalogo();
    TCatalogueQuery query(session, "maiusculas", "SELECT maiusculas('ação ωμέγα') M, upper('ação') U");
    query.Open();
    EXPECT_EQ(query.FieldAsString("M"), "AÇÃO ΩΜΈΓΑ");
    EXPECT_EQ(query.FieldAsString("U"), "AçãO") << "the database's own upper() under C";
    EXPECT_EQ(session.ServidorConectado(), session.ServerVersion());
    EXPECT_TRUE(session.ServerVersion().contains("(" + nome + ")"));
}

TEST_F(PostgresTest, ALostConnectionLeavesTheCatalogueAsItWasAndNamesTheServer)
{
    TTestCatalogue catalogo(TDialetoTeste::Postgres);
    TCatalogueSession& session = catalogo.Session();
    try {
        session.InTransaction([&] {
            session.Execute("INSERT INTO SCRPROJ (CIDPROJ) VALUES ('LOST')");
            session.Execute("SELECT pg_terminate_backend(pg_backend_pid())");
        });
        FAIL() << "the change survived a lost connection";
    } catch (const ECatalogueError& e) {
        EXPECT_TRUE(e.Message().contains("conexão perdida com o servidor de catálogo /tmp/brimlow-pg."))
            << e.Message().toStdString();
    }
    TCatalogueSession other;
    other.LogonDatabase = catalogo.LogonDatabase();
    other.LogOn();
    TCatalogueQuery projects(other, "ODSProjetos", other.Dialect().ODSProjetos);
    projects.Open();
    EXPECT_TRUE(projects.Eof());
}

// Two processes each add scripts to the same block and swap orders at the same time. (A team
// shares the server; an SQLite file lets a writer that keeps the lock starve the other.)
TEST_F(PostgresTest, TwoSessionsAddingToOneBlockLoseNothing)
{
    TTestCatalogue catalogo(TDialetoTeste::Postgres);
    catalogo.AddProject("PROJ");
    catalogo.AddVersion("PROJ", "1.0.0");
    std::unique_ptr<QProcess> processos[2];
    for (auto& processo : processos) {
        processo = std::make_unique<QProcess>();
        processo->start(CARGA_CONCORRENTE, {catalogo.LogonDatabase(), "PROJ", "1.0.0", "200"});
    }
    for (auto& processo : processos) {
        ASSERT_TRUE(processo->waitForFinished(300000));
        EXPECT_EQ(processo->exitCode(), 0) << processo->readAllStandardError().toStdString();
    }
    const QStringList ordens
        = catalogo.Rows("SELECT NORDESCRI FROM SCRSCRI WHERE CIDBLOC = 2 ORDER BY NORDESCRI", {"NORDESCRI"});
    QStringList esperadas;
    for (int i = 1; i <= 400; ++i)
        esperadas << QString::number(i);
    EXPECT_EQ(ordens, esperadas);
    EXPECT_EQ(catalogo.Rows("SELECT COUNT(DISTINCT CSCRISCRI) N FROM SCRSCRI", {"N"}), QStringList {"400"});
}

// The generated files of a folder, with the generation time taken out.
QMap<QString, QByteArray> Gerados(const QString& APasta)
{
    QMap<QString, QByteArray> arquivos;
    static const QRegularExpression hora(QStringLiteral("\\d\\d:\\d\\d:\\d\\d"));
    for (const QString& nome : QDir(APasta).entryList(QDir::Files))
        arquivos.insert(nome, QString::fromLatin1(ReadFileBytes(APasta + "/" + nome)).remove(hora).toLatin1());
    return arquivos;
}

// Every script and entry of a catalogue, every column as text and NULL told apart from empty.
QStringList Artefatos(const QString& ALogonDatabase)
{
    TCatalogueSession session;
    session.LogonDatabase = ALogonDatabase;
    session.LogOn();
    QStringList linhas;
    for (const QString sql :
        {"SELECT CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, CSCRISCRI, CSITUSCRI, "
         "ATENDIMENTO, TAREFA, LIQUIBASE_CHANGESET_XML FROM SCRSCRI ORDER BY CIDBLOC, NORDESCRI",
            "SELECT CIDPROJ, CIDVERS, NORDECHGL, CTIPOCHGL, DDATACHGL, CLOGIUSUA, CMODUCHGL, CCLIECHGL, CSITUCHGL, "
            "ATENDIMENTO, TAREFA, CCOMECHGL, CCMESCHGL FROM SCRCHGL ORDER BY NORDECHGL"}) {
        TCatalogueQuery query(session, "Artefatos", sql);
        for (query.Open(); !query.Eof(); query.Next()) {
            QStringList valores;
            for (int i = 0; i < query.ColumnCount(); ++i) {
                const QVariant valor = query.Field(query.ColumnName(i));
                valores << (valor.isNull() ? QStringLiteral("<null>") : valor.toString());
            }
            linhas << valores.join('|');
        }
    }
    return linhas;
}

TEST_F(PostgresTest, TheCopyMovesEveryRowBothWaysAndTheFilesStayTheSame)
{
    TTestCatalogue origem;
    origem.AddProject("ERP");
    origem.AddVersion("ERP", "3.1.0", "3.0.9");
    origem.AddScript("ERP", "3.1.0", 2, 1, 1, "select 'Ação' from dual;", {{"ATENDIMENTO", 5}});
    origem.AddScript("ERP", "3.1.0", 2, 2, 2, "-- ddl");
    origem.AddScript("ERP", "3.1.0", 4, 5, 1, "update t set a = 1;");
    origem.AddScript("ERP", "3.1.0", 2, 1, 3, "inativo", {{"CSITUSCRI", "I"}});
    // What the bulk load must escape: backslashes, tabs, line breaks, and NULL beside empty.
    origem.AddScript("ERP", "3.1.0", 2, 1, 4, "c:\\N\\tmp\tx\r\ny\\", {{"CSITUSCRI", "I"}, {"TAREFA", QVariant()}});
    origem.AddScript("ERP", "3.1.0", 2, 1, 5, "\\N", {{"CSITUSCRI", "I"}, {"LIQUIBASE_CHANGESET_XML", ""}});
    origem.AddChangeLog("ERP", "3.1.0", 1, "N", "Nova função", "Nueva función");
    origem.AddChangeLog("ERP", "3.1.0", 2, "C", "Correção", {});
    origem.SetProjectLocation("ERP", {{"CPACK", "pacotes"}});
    origem.SetVersionLocation("ERP", "3.1.0", {{"CJAVA", "jar"}});
    origem.Session().LogOff();
    const QStringList artefatos = Artefatos(origem.File());
    const TBancoTeste banco;

    TExeSandbox sandbox;
    sandbox.WriteSettings("[SESSAO]\nLogonDatabase=" + origem.File() + "\n");
    const auto copia = sandbox.Run({"-COPIACATALOGO", banco.Uri()});
    ASSERT_EQ(copia.ExitCode, 0) << copia.Err.toStdString();
    for (const QString linha : {"SCRPROJ: 1 linhas", "SCRVERS: 1 linhas", "SCRSCRI: 6 linhas", "SCRCHGL: 2 linhas",
             "SCRURLP: 1 linhas", "SCRURLV: 1 linhas", "SCRBLOC: 6 linhas", "SCRTIPS: 6 linhas"})
        EXPECT_TRUE(copia.Out.contains(linha + QStringLiteral("\n"))) << linha.toStdString();
    EXPECT_EQ(Artefatos(banco.Uri()), artefatos);
    ASSERT_EQ(sandbox.Run({"-GETVERSAO", "ERP", "3.1.0", "sqlite"}).ExitCode, 0);

    // A second copy into the same database is refused and changes nothing.
    const auto outra = sandbox.Run({"-COPIACATALOGO", banco.Uri()});
    EXPECT_EQ(outra.ExitCode, 1);
    EXPECT_TRUE(outra.Err.contains("não está vazio (a tabela SCRPROJ tem linhas)")) << outra.Err.toStdString();

    sandbox.WriteSettings("[SESSAO]\nLogonDatabase=" + banco.Uri() + "\n");
    const auto postgres = sandbox.Run({"-GETVERSAO", "ERP", "3.1.0", "postgres"});
    ASSERT_EQ(postgres.ExitCode, 0) << postgres.Err.toStdString();
    EXPECT_TRUE(postgres.Out.contains("PostgreSQL ")) << postgres.Out.toStdString();
    EXPECT_EQ(Gerados(sandbox.Path("postgres")), Gerados(sandbox.Path("sqlite")));
    EXPECT_EQ(Gerados(sandbox.Path("postgres")).size(), 5);

    // And back from the server into a new file.
    const auto volta = sandbox.Run({"-COPIACATALOGO", sandbox.Path("volta.sqlite")});
    ASSERT_EQ(volta.ExitCode, 0) << volta.Err.toStdString();
    EXPECT_TRUE(volta.Out.contains("SCRSCRI: 6 linhas\n"));
    EXPECT_EQ(Artefatos(sandbox.Path("volta.sqlite")), artefatos);
    sandbox.WriteSettings("[SESSAO]\nLogonDatabase=" + sandbox.Path("volta.sqlite") + "\n");
    ASSERT_EQ(sandbox.Run({"-GETVERSAO", "ERP", "3.1.0", "volta"}).ExitCode, 0);
    EXPECT_EQ(Gerados(sandbox.Path("volta")), Gerados(sandbox.Path("sqlite")));
}

// The demo catalogue of the README, copied onto the server, generates its version as the file
// does, repository objects and all.
TEST_F(PostgresTest, TheDemoCatalogueCopiedOntoTheServerGeneratesTheSameFiles)
{
    TExeSandbox sandbox;
    sandbox.WriteSettings("[SESSAO]\nLogonDatabase=demo\n");
    ASSERT_EQ(sandbox.Run({"-CRIACATALOGO"}).ExitCode, 0);
    const QString fontes = QUrl::fromLocalFile(BRIMLOW_SOURCE_DIR "/demo/fontes").toString();
    QProcess sqlite;
    sqlite.start("sqlite3", {sandbox.Path("demo.sqlite")});
    ASSERT_TRUE(sqlite.waitForStarted()) << "sqlite3 (the sqlite3 package) is needed to load the demo";
    sqlite.write(
        QString::fromUtf8(ReadFileBytes(BRIMLOW_SOURCE_DIR "/demo/demo.sql")).replace("@FONTES@", fontes).toUtf8());
    sqlite.closeWriteChannel();
    ASSERT_TRUE(sqlite.waitForFinished());
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    ASSERT_EQ(sandbox.Run({"-GETVERSAO", "TESSMAR", "22.6.2", "arquivo"}).ExitCode, 0);

    const TBancoTeste banco;
    const auto copia = sandbox.Run({"-COPIACATALOGO", banco.Uri()});
    ASSERT_EQ(copia.ExitCode, 0) << copia.Err.toStdString();
    sandbox.WriteSettings("[SESSAO]\nLogonDatabase=" + banco.Uri() + "\n");
    const auto servidor = sandbox.Run({"-GETVERSAO", "TESSMAR", "22.6.2", "servidor"});
    ASSERT_EQ(servidor.ExitCode, 0) << servidor.Err.toStdString();
    EXPECT_EQ(Gerados(sandbox.Path("servidor")), Gerados(sandbox.Path("arquivo")));
    EXPECT_GE(Gerados(sandbox.Path("arquivo")).size(), 5);
}

} // namespace
