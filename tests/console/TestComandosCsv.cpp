// -IMPORTACATALOGO and -EXPORTACATALOGO as the executable runs them, on both catalogue
// dialects: files as Oracle clients write them, the generation from the imported rows, the
// round trip, and a refusal for each kind of fault that loads nothing.
#include "support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the catalogue creation, import and export commands in process against a sandbox whose
// settings name the current catalogue. It reads results back through a catalogue session to count
// rows or to insert rows directly. Tests run once per dialect: on Postgres each catalogue is a new
// test database kept in FBancos, and on SQLite it is a sandbox file named after the catalogue.
// Novo switches the settings to a new catalogue and creates it, so every later command acts on it;
// Usa only switches. Results are compared byte for byte over folder contents, with clock times
// removed from generated files. TabelasDoUsuario lists the six tables the import loads and Linhas
// counts.
const QStringList TabelasDoUsuario {u"SCRPROJ"_s, u"SCRVERS"_s, u"SCRURLP"_s, u"SCRURLV"_s, u"SCRSCRI"_s, u"SCRCHGL"_s};

// The files of a folder by name.
QMap<QString, QByteArray> Arquivos(const QString& APasta)
{
    QMap<QString, QByteArray> arquivos;
    // Files only, not subfolders; the QMap keeps them ordered by name, so two maps compare equal
    // only when the same names hold the same bytes.
    for (const QString& nome : QDir(APasta).entryList(QDir::Files))
        arquivos.insert(nome, ReadFileBytes(APasta + u'/' + nome));
    return arquivos;
}

// The generated files of a folder, the time of the run taken out.
QMap<QString, QByteArray> Gerados(const QString& APasta)
{
    // Any hh:mm:ss in a generated file is the run's clock time; removing it lets two runs made at
    // different moments compare equal.
    static const QRegularExpression hora(u"\\d\\d:\\d\\d:\\d\\d"_s);
    QMap<QString, QByteArray> arquivos = Arquivos(APasta);
    for (QByteArray& bytes : arquivos)
        bytes = QString::fromLatin1(bytes).remove(hora).toLatin1();
    return arquivos;
}

// Each case runs on both dialects: a catalogue file beside the executable, or a database on the
// tests' server. The settings name catalogue "cat" (or the first database); Novo gives a second.
class ComandosCsvTest : public testing::TestWithParam<TDialetoTeste> {
protected:
    void SetUp() override
    {
        PULA_SEM_SERVIDOR(GetParam());
        // On SQLite this is the name "cat"; on Postgres it is the first test database's URI, which
        // Logon and Linhas accept as is.
        FCatalogo = Novo(u"cat"_s);
    }

    // A new empty catalogue named ANome (a file, or a new database), set in the settings.
    QString Novo(const QString& ANome)
    {
        QString catalogo = ANome;
        // A new database per call on Postgres, kept in FBancos so it lives for the whole test.
        if (GetParam() == TDialetoTeste::Postgres) {
            FBancos.push_back(std::make_unique<TBancoTeste>());
            catalogo = FBancos.back()->Uri();
        }
        Usa(catalogo);
        // EXPECT rather than ASSERT, because ASSERT cannot return from a function that returns a
        // value; a failed creation is reported and the test goes on.
        const auto criado = FSandbox.RunInProcess({u"-CRIACATALOGO"_s});
        EXPECT_EQ(criado.ExitCode, 0) << criado.Err.toStdString();
        return catalogo;
    }
    void Usa(const QString& ACatalogo) { FSandbox.WriteSettings(u"[SESSAO]\nLogonDatabase="_s + ACatalogo + u"\n"_s); }
    QString Logon(const QString& ACatalogo) const
    {
        // SQLite catalogues are the sandbox file ANome plus ".sqlite"; Postgres names are already
        // full URIs.
        return GetParam() == TDialetoTeste::Postgres ? ACatalogo : FSandbox.Path(ACatalogo + u".sqlite"_s);
    }
    // Runs statements on a catalogue, each with its variables.
    void Executa(const QString& ACatalogo, const QList<std::pair<QString, QVariantMap>>& AComandos) const
    {
        TCatalogueSession session;
        session.LogonDatabase = Logon(ACatalogo);
        session.LogOn();
        // All statements run in one transaction.
        session.InTransaction([&] {
            for (const auto& [sql, variaveis] : AComandos)
                session.Execute(sql, variaveis);
        });
    }
    // The rows of the users' tables.
    qint64 Linhas(const QString& ACatalogo) const
    {
        TCatalogueSession session;
        session.LogonDatabase = Logon(ACatalogo);
        session.LogOn();
        qint64 linhas = 0;
        for (const QString& tabela : TabelasDoUsuario) {
            // Each table's count comes back as the single column N, summed over the six tables.
            TCatalogueQuery query(session, tabela, u"SELECT COUNT(*) N FROM "_s + tabela);
            query.Open();
            linhas += query.FieldAsInteger(u"N"_s);
        }
        return linhas;
    }
    static QStringList Saida(const TExeSandbox::TResult& AResultado)
    {
        QStringList linhas = AResultado.Out.split(u'\n');
        // Output ends with a newline, which leaves an empty last element after the split; dropping
        // it keeps the expected lists exact.
        if (!linhas.isEmpty() && linhas.last().isEmpty())
            linhas.removeLast();
        return linhas;
    }
    // Owns the Postgres databases made by Novo; empty on SQLite.
    std::vector<std::unique_ptr<TBancoTeste>> FBancos;
    TExeSandbox FSandbox;
    QString FCatalogo;
};

// One instantiation per dialect in DialetosTeste, named by NomeDialeto.
INSTANTIATE_TEST_SUITE_P(Dialetos, ComandosCsvTest, testing::ValuesIn(DialetosTeste), NomeDialeto);

// The rows of the Oracle fixtures, entered straight into a catalogue.
QList<std::pair<QString, QVariantMap>> LinhasDaFixture()
{
    // The rows match the Oracle fixture files: 2 projects, 2 versions, 1 SCRURLP row, 5 scripts
    // and 2 changelog entries, the counts the import reports.
    const QString projeto = u"INSERT INTO SCRPROJ (CIDPROJ, CDESCPROJ, CSITUPROJ) VALUES (:P, :D, :S)"_s;
    const QString versao = u"INSERT INTO SCRVERS (CIDPROJ, CIDVERS, CIDDPVERS, DDTESVERS, DDTFEVERS, CSITUVERS, "
                           "DDTABVERS) VALUES ('ERP', :V, :R, :E, :F, :S, :A)"_s;
    const QString script = u"INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, "
                           "CSCRISCRI, CSITUSCRI, ATENDIMENTO, TAREFA) VALUES ('ERP', :V, :B, :T, :O, :D, :U, :X, :S, "
                           ":N1, :N2)"_s;
    // Every changelog row gets the same version, station, client and status, bound inline; only
    // the varying values are parameters.
    const QString entrada
        = u"INSERT INTO SCRCHGL (CIDPROJ, CIDVERS, NORDECHGL, CTIPOCHGL, DDATACHGL, CLOGIUSUA, "
          "CMODUCHGL, CCLIECHGL, CSITUCHGL, ATENDIMENTO, TAREFA, CCOMECHGL, CCMESCHGL) VALUES ('ERP', "
          "'22.6', :O, :T, :D, 'ESTACAO-01', :M, '<Cliente>', 'A', :N1, :N2, :PT, :ES)"_s;
    // A null QVariant binds SQL NULL, as opposed to an empty text.
    const QVariant nulo;
    return {
        {projeto, {{"P", "ERP"}, {"D", u"Sistema de gestão, \"Tessmar\""_s}, {"S", "A"}}},
        {projeto, {{"P", "OUTRO"}, {"D", u"Projeto sem versões"_s}, {"S", "I"}}},
        {versao,
            {{"V", "22.6"}, {"R", "22.5"}, {"E", "2024-06-30 00:00:00"}, {"F", nulo}, {"S", "A"},
                {"A", "2024-05-02 09:15:00.000"}}},
        {versao,
            {{"V", "22.5"}, {"R", nulo}, {"E", nulo}, {"F", "2024-05-31 18:00:00"}, {"S", "F"},
                {"A", "2024-04-01 08:00:00.000"}}},
        {u"INSERT INTO SCRURLP (CIDPROJ, CPACKURLP, CTRUNURLP) VALUES ('OUTRO', 'pacotes', 'http://svn.exemplo/outro')"_s,
            {}},
        {script,
            {{"V", "22.6"}, {"B", 2}, {"T", 1}, {"O", 1}, {"D", "2024-05-03 10:20:30"}, {"U", "ESTACAO-01"},
                {"X", u"UPDATE CLIENTE SET NOME = 'João \"Zé\"'\r\n WHERE ID = 1;"_s}, {"S", "A"}, {"N1", 1234},
                {"N2", 0}}},
        {script,
            {{"V", "22.6"}, {"B", 2}, {"T", 3}, {"O", 2}, {"D", "2024-05-03 10:21:00"}, {"U", "ESTACAO-01"},
                {"X", u"BEGIN\r\n  NULL; -- ação, \"teste\"\r\nEND;"_s}, {"S", "A"}, {"N1", nulo}, {"N2", nulo}}},
        {script,
            {{"V", "22.6"}, {"B", 4}, {"T", 5}, {"O", 1}, {"D", "2024-05-04 11:00:00"}, {"U", "ESTACAO-02"},
                {"X", "update parametros set valor = 'S';"}, {"S", "A"}, {"N1", 77}, {"N2", 88}}},
        {script,
            {{"V", "22.6"}, {"B", 2}, {"T", 1}, {"O", 3}, {"D", "2024-05-04 11:00:00"}, {"U", "ESTACAO-02"},
                {"X", "inativo"}, {"S", "I"}, {"N1", nulo}, {"N2", nulo}}},
        {script,
            {{"V", "22.5"}, {"B", 2}, {"T", 1}, {"O", 1}, {"D", "2024-04-01 08:00:00"}, {"U", "ADMIN"},
                {"X", "select 1 from dual;"}, {"S", "A"}, {"N1", 0}, {"N2", 0}}},
        {entrada,
            {{"O", 1}, {"T", "N"}, {"D", "2024-05-03 10:00:00"}, {"M", "Financeiro"}, {"N1", 1234}, {"N2", 0},
                {"PT", u"Nova emissão de boletos, com \"registro\""_s}, {"ES", u"Nueva emisión de boletos"_s}}},
        {entrada,
            {{"O", 2}, {"T", "C"}, {"D", "2024-05-03 10:05:00"}, {"M", nulo}, {"N1", nulo}, {"N2", nulo},
                {"PT", u"Correção\nem duas linhas"_s}, {"ES", nulo}}},
    };
}

TEST_P(ComandosCsvTest, OracleClientFilesGenerateWhatTheSameRowsEnteredDirectlyDo)
{
    // Copies the fixtures into the sandbox so the command can name the folder relatively as
    // "oracle".
    const QString pasta = FSandbox.Path(u"oracle"_s);
    QDir().mkpath(pasta);
    for (const QString& nome : QDir(QStringLiteral(FIXTURES_DIR "/oracle")).entryList(QDir::Files))
        WriteFile(pasta + u'/' + nome, ReadFileBytes(QStringLiteral(FIXTURES_DIR "/oracle/") + nome));

    // The third argument is the date format of the Oracle client files; the import's output shows
    // it found SCRPROJ as BRIMLOW.SCRPROJ.csv and read scrscri.csv in windows-1252.
    const auto importado = FSandbox.RunInProcess({u"-IMPORTACATALOGO"_s, u"oracle"_s, u"DD/MM/RR HH24:MI:SS"_s});
    ASSERT_EQ(importado.ExitCode, 0) << importado.Err.toStdString();
    const QStringList saida = Saida(importado);
    // One line per table in a fixed order; SCRURLV has no file and is reported as optional.
    EXPECT_EQ(saida.mid(0, 6),
        QStringList({u"SCRPROJ: 2 linhas (BRIMLOW.SCRPROJ.csv)"_s, u"SCRVERS: 2 linhas (SCRVERS.csv)"_s,
            u"SCRURLP: 1 linhas (SCRURLP.csv)"_s, u"SCRURLV: sem arquivo (tabela opcional)"_s,
            u"SCRSCRI: 5 linhas (scrscri.csv, lido em windows-1252)"_s, u"SCRCHGL: 2 linhas (SCRCHGL.csv)"_s}));
    // The seventh line starts with a fixed text; the rest is not compared.
    EXPECT_TRUE(saida.value(6).startsWith(u"Catálogo importado em "_s)) << importado.Out.toStdString();
    // Generates version 22.6 from the imported catalogue into the folder "importado".
    ASSERT_EQ(FSandbox.RunInProcess({u"-GETVERSAO"_s, u"ERP"_s, u"22.6"_s, u"importado"_s}).ExitCode, 0);
    ASSERT_EQ(FSandbox.RunInProcess({u"-EXPORTACATALOGO"_s, u"exportado"_s}).ExitCode, 0);

    // From here the settings point at the "direto" catalogue, so the GETVERSAO and export below
    // act on it.
    const QString direto = Novo(u"direto"_s);
    Executa(direto, LinhasDaFixture());
    ASSERT_EQ(FSandbox.RunInProcess({u"-GETVERSAO"_s, u"ERP"_s, u"22.6"_s, u"direto"_s}).ExitCode, 0);
    const auto exportado = FSandbox.RunInProcess({u"-EXPORTACATALOGO"_s, u"exportado-direto"_s});
    ASSERT_EQ(exportado.ExitCode, 0) << exportado.Err.toStdString();
    // An export lists every table, including SCRURLV with 0 rows, then the target and "done.".
    EXPECT_EQ(Saida(exportado),
        QStringList({u"SCRPROJ: 2 linhas"_s, u"SCRVERS: 2 linhas"_s, u"SCRURLP: 1 linhas"_s, u"SCRURLV: 0 linhas"_s,
            u"SCRSCRI: 5 linhas"_s, u"SCRCHGL: 2 linhas"_s, u"Catálogo exportado para exportado-direto"_s,
            u"done."_s}));

    // The same rows produce the same generated files, apart from clock times.
    EXPECT_EQ(Gerados(FSandbox.Path(u"importado"_s)), Gerados(FSandbox.Path(u"direto"_s)));
    // At least four files, so the equality above cannot pass on two empty folders.
    EXPECT_GE(Gerados(FSandbox.Path(u"importado"_s)).size(), 4);
    EXPECT_EQ(Arquivos(FSandbox.Path(u"exportado"_s)), Arquivos(FSandbox.Path(u"exportado-direto"_s)));
    // The form of the files: UTF-8, CR LF, quotes only where a value needs them, ISO dates.
    EXPECT_EQ(ReadFileBytes(FSandbox.Path(u"exportado/SCRVERS.csv"_s)),
        "CIDVERS,CIDPROJ,CIDDPVERS,DDTESVERS,DDTFEVERS,CSITUVERS,DDTABVERS\r\n"
        "22.5,ERP,,,2024-05-31 18:00:00,F,2024-04-01 08:00:00.000\r\n"
        "22.6,ERP,22.5,2024-06-30 00:00:00,,A,2024-05-02 09:15:00.000\r\n");
    // Inside a quoted value the CR LF is kept and each quote is doubled; the null ATENDIMENTO and
    // TAREFA, and the empty trailing column, are written as nothing between the commas.
    EXPECT_TRUE(ReadFileBytes(FSandbox.Path(u"exportado/SCRSCRI.csv"_s))
                    .contains("\r\n22.6,ERP,2,3,2,2024-05-03 10:21:00,ESTACAO-01,\"BEGIN\r\n  NULL; -- ação, "
                              "\"\"teste\"\"\r\nEND;\",A,,,\r\n"));
}

// A catalogue with what a file must carry through untouched, exported, imported into an empty
// catalogue and exported again; on the server, also imported into a file.
TEST_P(ComandosCsvTest, ExportThenImportMovesACatalogueWithNothingLost)
{
    // 31 characters repeated 2000 times, a 62,000-character script with quotes, semicolons and CR
    // LF throughout.
    const QString longo = QString(u"linha de script, com \"aspas\";\r\n"_s).repeated(2000);
    // Rows chosen to test the format: 'b' and 'B' differ only in case, a NULL sits beside an empty
    // text, a 30-character key of ç, an emoji outside the basic plane, backslashes in JSON, a tab,
    // a lone CR and a literal \N, spaces at both ends, and a negative number.
    Executa(FCatalogo,
        {
            {u"INSERT INTO SCRPROJ (CIDPROJ, CDESCPROJ) VALUES ('b', NULL), ('B', ''), ('Á', 'ok'), ('ERP', 'x')"_s,
                {}},
            {u"INSERT INTO SCRPROJ (CIDPROJ, CDESCPROJ, CSITUPROJ) VALUES (:P, :D, 'I')"_s,
                {{"P", QString(30, u'ç')}, {"D", u"😀 fora do plano básico"_s}}},
            {u"INSERT INTO SCRVERS (CIDPROJ, CIDVERS) VALUES ('ERP', '10.0'), ('ERP', '9.0'), ('b', '1')"_s, {}},
            {u"INSERT INTO SCRURLP (CIDPROJ, CTRUNURLP) VALUES ('ERP', :J)"_s,
                {{"J", u"{\"kind\": \"git\", \"dir\": \"c:\\\\src\\tx\"}"_s}}},
            {u"INSERT INTO SCRURLV (CIDPROJ, CIDVERS, CJAVAURLV, CPACKURLV) VALUES ('ERP', '9.0', 'jar', '')"_s, {}},
            {u"INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, CSCRISCRI, "
             "CSITUSCRI, ATENDIMENTO, TAREFA, LIQUIBASE_CHANGESET_XML) VALUES "
             "('ERP', '10.0', 2, 1, 10, '2024-01-02 03:04:05', 'u', :A, 'A', NULL, 7, :X), "
             "('ERP', '10.0', 2, 1, 9, '2024-01-02', 'u', :B, 'A', -1, NULL, ''), "
             "('ERP', '9.0', 6, 3, 1, '2023-12-31 23:59:59', 'ADMIN', :C, 'A', 0, 0, NULL)"_s,
                {{"A", longo}, {"X", u"<changeSet id=\"1\">\n</changeSet>"_s},
                    {"B", u"tab\there \\N backslash, CR\ronly"_s}, {"C", u" espaços nas pontas "_s}}},
            {u"INSERT INTO SCRCHGL (CIDPROJ, CIDVERS, NORDECHGL, CTIPOCHGL, DDATACHGL, CLOGIUSUA, CSITUCHGL, "
             u"CCOMECHGL, "
             "CCMESCHGL) VALUES ('ERP', '10.0', 1, 'X', '2024-01-02 03:04:05', 'u', 'A', '', NULL)"_s,
                {}},
        });
    const auto primeira = FSandbox.RunInProcess({u"-EXPORTACATALOGO"_s, u"a"_s});
    ASSERT_EQ(primeira.ExitCode, 0) << primeira.Err.toStdString();
    const QMap<QString, QByteArray> exportados = Arquivos(FSandbox.Path(u"a"_s));
    // All six tables get a file, listed here in name order.
    ASSERT_EQ(exportados.keys(),
        QStringList({u"SCRCHGL.csv"_s, u"SCRPROJ.csv"_s, u"SCRSCRI.csv"_s, u"SCRURLP.csv"_s, u"SCRURLV.csv"_s,
            u"SCRVERS.csv"_s}));
    // Keys in code point order, a null apart from an empty text.
    EXPECT_EQ(exportados[u"SCRPROJ.csv"_s],
        u"CIDPROJ,CDESCPROJ,CSITUPROJ\r\nB,\"\",A\r\nERP,x,A\r\nb,,A\r\nÁ,ok,A\r\n%1,😀 fora do plano básico,I\r\n"_s
            .arg(QString(30, u'ç'))
            .toUtf8());
    // Version 10.0 sorts before 9.0 by code point and directly follows the header; its unset
    // columns are empty.
    EXPECT_TRUE(exportados[u"SCRVERS.csv"_s].contains("\r\n10.0,ERP,,,,A,"));
    // An export of an unchanged catalogue is the same bytes.
    ASSERT_EQ(FSandbox.RunInProcess({u"-EXPORTACATALOGO"_s, u"a"_s}).ExitCode, 0);
    // A second export over the same folder gives the same bytes, so export is deterministic.
    EXPECT_EQ(Arquivos(FSandbox.Path(u"a"_s)), exportados);

    // A new empty catalogue "b" becomes the current one, and the import below fills it.
    Novo(u"b"_s);
    const auto importado = FSandbox.RunInProcess({u"-IMPORTACATALOGO"_s, u"a"_s});
    ASSERT_EQ(importado.ExitCode, 0) << importado.Err.toStdString();
    ASSERT_EQ(FSandbox.RunInProcess({u"-EXPORTACATALOGO"_s, u"b"_s}).ExitCode, 0);
    // Exporting the imported copy gives the first export's bytes, so nothing was lost or changed
    // in between.
    EXPECT_EQ(Arquivos(FSandbox.Path(u"b"_s)), exportados);

    if (GetParam() == TDialetoTeste::Postgres) {
        // Usa plus -CRIACATALOGO instead of Novo, because Novo on this dialect would create
        // another database, while the aim here is a SQLite file.
        Usa(u"arquivo"_s);
        ASSERT_EQ(FSandbox.RunInProcess({u"-CRIACATALOGO"_s}).ExitCode, 0);
        ASSERT_EQ(FSandbox.RunInProcess({u"-IMPORTACATALOGO"_s, u"a"_s}).ExitCode, 0);
        ASSERT_EQ(FSandbox.RunInProcess({u"-EXPORTACATALOGO"_s, u"arquivo"_s}).ExitCode, 0);
        // The message on failure names the server-to-file direction.
        EXPECT_EQ(Arquivos(FSandbox.Path(u"arquivo"_s)), exportados) << "from the server into a file";
    }
}

// A valid set of files, each case replacing one of them.
const QMap<QString, QByteArray> ArquivosValidos {
    {u"SCRPROJ.csv"_s, "CIDPROJ,CDESCPROJ,CSITUPROJ\nERP,Sistema,A\n"},
    {u"SCRVERS.csv"_s, "CIDPROJ,CIDVERS,CSITUVERS,DDTABVERS\nERP,1.0,A,2024-01-02 03:04:05\n"},
    {u"SCRURLV.csv"_s, "CIDPROJ,CIDVERS,CJAVAURLV\nERP,1.0,jar\n"},
    {u"SCRSCRI.csv"_s,
        "CIDPROJ,CIDVERS,CIDBLOC,CIDTIPS,NORDESCRI,DDATASCRI,CLOGIUSUA,CSCRISCRI,CSITUSCRI\n"
        "ERP,1.0,2,1,1,2024-01-02 03:04:05,u,\"select 1\nfrom dual;\",A\n"},
    {u"SCRCHGL.csv"_s,
        "CIDPROJ,CIDVERS,NORDECHGL,CTIPOCHGL,DDATACHGL,CLOGIUSUA,CSITUCHGL\n"
        "ERP,1.0,1,N,2024-01-02 03:04:05,u,A\n"},
};

const QByteArray CabecalhoScripts
    = "CIDPROJ,CIDVERS,CIDBLOC,CIDTIPS,NORDESCRI,DDATASCRI,CLOGIUSUA,CSCRISCRI,CSITUSCRI,ATENDIMENTO\n"
      "ERP,1.0,2,1,1,2024-01-02 03:04:05,u,\"select 1\nfrom dual;\",A,\n";

TEST_P(ComandosCsvTest, EachFaultIsRefusedNamingItsPlaceAndNothingIsLoaded)
{
    // Each case pairs the file to replace, its bytes and the exact message expected after the
    // folder prefix.
    const struct {
        const char* Arquivo;
        QByteArray Texto;
        QString Erro;
    } casos[] = {
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,1.0,2,1,2,2024-01-02,u,\"select\n2,A,\n",
            u"SCRSCRI.csv:4: coluna CSCRISCRI: registro malformado: aspas abertas e não fechadas"_s},
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,1.0,2,1,2,2024-01-02,u,sel\"ect,A,\n",
            u"SCRSCRI.csv:4: coluna CSCRISCRI: registro malformado: aspas dentro de um valor sem aspas"_s},
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,1.0,2,1,2,2024-01-02\n",
            u"SCRSCRI.csv:4: coluna CLOGIUSUA: o registro tem 6 campos e o cabeçalho 10"_s},
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,1.0,2,1,2,2024-01-02,u,x,A,,\n",
            u"SCRSCRI.csv:4: coluna (campo 11): o registro tem 11 campos e o cabeçalho 10"_s},
        {"SCRPROJ.csv", "CIDPROJ\n" + QByteArray(31, 'P') + "\n",
            u"SCRPROJ.csv:2: coluna CIDPROJ: \"%1\" tem 31 caracteres; a coluna aceita 30"_s.arg(QString(31, u'P'))},
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,1.0,2,1,2,2024-01-02,u,x,AA,\n",
            u"SCRSCRI.csv:4: coluna CSITUSCRI: \"AA\" tem 2 caracteres; a coluna aceita 1"_s},
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,1.0,2,1,dois,2024-01-02,u,x,A,\n",
            u"SCRSCRI.csv:4: coluna NORDESCRI: \"dois\" não é um número inteiro de -2147483648 a 2147483647"_s},
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,1.0,2,1,2,2024-01-02,u,x,A,2147483648\n",
            u"SCRSCRI.csv:4: coluna ATENDIMENTO: \"2147483648\" não é um número inteiro de -2147483648 a 2147483647"_s},
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,1.0,2,1,2,02/01/2024,u,x,A,\n",
            u"SCRSCRI.csv:4: coluna DDATASCRI: \"02/01/2024\" não é uma data no formato YYYY-MM-DD HH24:MI:SS.FF"_s},
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,1.0,2,1,2,2024-01-02,,x,A,\n",
            u"SCRSCRI.csv:4: coluna CLOGIUSUA: valor obrigatório ausente"_s},
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,1.0,2,1,2,2024-01-02,u,\"nul\0\",A,\n"_ba,
            u"SCRSCRI.csv:4: coluna CSCRISCRI: o texto contém um caractere nulo"_s},
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,1.0,2,5,1,2024-01-02,u,x,A,\n",
            u"SCRSCRI.csv:4: coluna NORDESCRI: chave repetida (CIDPROJ ERP, CIDVERS 1.0, CIDBLOC 2, NORDESCRI 1), "
            "já na linha 2"_s},
        {"SCRPROJ.csv", "CIDPROJ\nERP\nERP\n",
            u"SCRPROJ.csv:3: coluna CIDPROJ: chave repetida (CIDPROJ ERP), já na linha 2"_s},
        {"SCRVERS.csv", "CIDPROJ,CIDVERS\nERP,1.0\nERP,1.0\n",
            u"SCRVERS.csv:3: coluna CIDVERS: chave repetida (CIDPROJ ERP, CIDVERS 1.0), já na linha 2"_s},
        {"SCRCHGL.csv",
            "CIDPROJ,CIDVERS,NORDECHGL,CTIPOCHGL,DDATACHGL,CLOGIUSUA,CSITUCHGL\n"
            "ERP,1.0,1,N,2024-01-02,u,A\nERP,1.0,1,M,2024-01-02,u,A\n",
            u"SCRCHGL.csv:3: coluna NORDECHGL: chave repetida (CIDPROJ ERP, CIDVERS 1.0, NORDECHGL 1), já na linha 2"_s},
        {"SCRVERS.csv", "CIDPROJ,CIDVERS\nERP,1.0\nOUTRO,1.0\n",
            u"SCRVERS.csv:3: coluna CIDPROJ: o projeto \"OUTRO\" não está em SCRPROJ"_s},
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,2.0,2,1,2,2024-01-02,u,x,A,\n",
            u"SCRSCRI.csv:4: coluna CIDVERS: a versão \"2.0\" do projeto \"ERP\" não está em SCRVERS"_s},
        {"SCRURLV.csv", "CIDPROJ,CIDVERS\nerp,1.0\n",
            u"SCRURLV.csv:2: coluna CIDVERS: a versão \"1.0\" do projeto \"erp\" não está em SCRVERS"_s},
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,1.0,7,1,2,2024-01-02,u,x,A,\n",
            u"SCRSCRI.csv:4: coluna CIDBLOC: o bloco 7 não é um código do catálogo (1 a 6)"_s},
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,1.0,2,0,2,2024-01-02,u,x,A,\n",
            u"SCRSCRI.csv:4: coluna CIDTIPS: o tipo de script 0 não é um código do catálogo (1 a 6)"_s},
        {"SCRSCRI.csv", CabecalhoScripts + "ERP,1.0,2,1,999999,2024-01-02,u,x,A,\n",
            u"SCRSCRI.csv:4: coluna NORDESCRI: a ordem 999999 é reservada à troca de ordem entre duas linhas"_s},
        {"SCRPROJ.csv", "CIDPROJ,DESCRICAO\nERP,x\n",
            u"SCRPROJ.csv:1: coluna \"DESCRICAO\": a tabela SCRPROJ não tem essa coluna"_s},
        {"SCRPROJ.csv", "CIDPROJ,cidproj\nERP,ERP\n", u"SCRPROJ.csv:1: coluna CIDPROJ: coluna repetida no cabeçalho"_s},
        {"SCRSCRI.csv", "CIDPROJ,CIDVERS,CIDBLOC,CIDTIPS,NORDESCRI,DDATASCRI,CLOGIUSUA,CSITUSCRI\n",
            u"SCRSCRI.csv:1: coluna CSCRISCRI: falta a coluna no cabeçalho"_s},
        {"SCRCHGL.csv", "", u"SCRCHGL.csv:1: arquivo vazio, sem a linha de cabeçalho"_s},
    };
    const QString pasta = FSandbox.Path(u"casos"_s);
    // Removes the folder first, so no file from an earlier case stays behind.
    const auto escreve = [&](const QMap<QString, QByteArray>& AArquivos) {
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
        for (auto it = AArquivos.cbegin(); it != AArquivos.cend(); ++it)
            WriteFile(pasta + u'/' + it.key(), it.value());
    };
    for (const auto& caso : casos) {
        QMap<QString, QByteArray> arquivos = ArquivosValidos;
        // Replaces only the named file and keeps the other valid ones, so each case carries one
        // fault.
        arquivos.insert(QString::fromLatin1(caso.Arquivo), caso.Texto);
        escreve(arquivos);
        const auto resultado = FSandbox.RunInProcess({u"-IMPORTACATALOGO"_s, u"casos"_s});
        EXPECT_EQ(resultado.ExitCode, 1) << caso.Erro.toStdString();
        // The message is the folder, then "file:line: coluna NAME: reason", then the statement
        // that nothing was loaded.
        EXPECT_EQ(resultado.Err, u"EFileError: casos/"_s + caso.Erro + u"; nada foi carregado.\n"_s);
        // Any fault, even one on the last record, leaves all six tables empty.
        EXPECT_EQ(Linhas(FCatalogo), 0) << caso.Erro.toStdString();
    }
    // The valid set loads.
    escreve(ArquivosValidos);
    const auto carregado = FSandbox.RunInProcess({u"-IMPORTACATALOGO"_s, u"casos"_s});
    ASSERT_EQ(carregado.ExitCode, 0) << carregado.Err.toStdString();
    // Five rows, one in each of SCRPROJ, SCRVERS, SCRURLV, SCRSCRI and SCRCHGL; the set has no
    // SCRURLP file and still loads.
    EXPECT_EQ(Linhas(FCatalogo), 5);
}

TEST_P(ComandosCsvTest, TheFolderTheFilesAndTheCatalogueAreCheckedFirst)
{
    const QString pasta = FSandbox.Path(u"pasta"_s);
    QDir().mkpath(pasta);
    for (auto it = ArquivosValidos.cbegin(); it != ArquivosValidos.cend(); ++it)
        WriteFile(pasta + u'/' + it.key(), it.value());
    // Without SCRSCRI.csv and with a second SCRPROJ file whose name differs in case and prefix,
    // the folder has two faults at once.
    QFile::remove(pasta + u"/SCRSCRI.csv"_s);
    WriteFile(pasta + u"/brimlow.scrproj.CSV"_s, ArquivosValidos[u"SCRPROJ.csv"_s]);
    const struct {
        QStringList Argumentos;
        QString Erro;
    } casos[] = {
        {{u"-IMPORTACATALOGO"_s}, u"EBrimlowError: Uso: -IMPORTACATALOGO <pasta> [<formato de data>]\n"_s},
        {{u"-EXPORTACATALOGO"_s}, u"EBrimlowError: Uso: -EXPORTACATALOGO <pasta>\n"_s},
        {{u"-IMPORTACATALOGO"_s, u"nenhuma"_s}, u"EFileError: A pasta nenhuma não existe; nada foi carregado.\n"_s},
        {{u"-IMPORTACATALOGO"_s, u"pasta"_s, u"DD/MM/XX"_s},
            u"EBrimlowError: Formato de data DD/MM/XX: elemento não reconhecido em \"XX\".\n"_s},
        {{u"-IMPORTACATALOGO"_s, u"pasta"_s},
            u"EFileError: A pasta pasta tem mais de um arquivo da tabela SCRPROJ (SCRPROJ.csv, brimlow.scrproj.CSV); "
            "nada foi carregado.\n"_s},
    };
    // Each case fails with status 1 and exactly the expected standard error; the last case shows
    // the duplicate SCRPROJ file reported while SCRSCRI.csv is also missing.
    for (const auto& caso : casos) {
        const auto resultado = FSandbox.RunInProcess(caso.Argumentos);
        EXPECT_EQ(resultado.ExitCode, 1);
        EXPECT_EQ(resultado.Err, caso.Erro);
    }
    // Leaves brimlow.scrproj.CSV as the only SCRPROJ file, so the missing SCRSCRI.csv is the
    // remaining fault.
    QFile::remove(pasta + u"/SCRPROJ.csv"_s);
    const auto semScripts = FSandbox.RunInProcess({u"-IMPORTACATALOGO"_s, u"pasta"_s});
    EXPECT_EQ(semScripts.Err, u"EFileError: Falta o arquivo SCRSCRI.csv na pasta pasta; nada foi carregado.\n"_s);

    WriteFile(pasta + u"/SCRSCRI.csv"_s, ArquivosValidos[u"SCRSCRI.csv"_s]);
    // With SCRSCRI.csv back, the folder loads its five rows.
    ASSERT_EQ(FSandbox.RunInProcess({u"-IMPORTACATALOGO"_s, u"pasta"_s}).ExitCode, 0);
    // A second import into the now filled catalogue is refused before loading.
    const auto cheio = FSandbox.RunInProcess({u"-IMPORTACATALOGO"_s, u"pasta"_s});
    EXPECT_EQ(cheio.ExitCode, 1);
    EXPECT_TRUE(cheio.Err.startsWith(u"ECatalogueError: O catálogo "_s)) << cheio.Err.toStdString();
    EXPECT_TRUE(cheio.Err.endsWith(u"não está vazio (a tabela SCRPROJ tem linhas); nada foi carregado.\n"_s))
        << cheio.Err.toStdString();
    // Still the five rows of the first import; the refused import added nothing.
    EXPECT_EQ(Linhas(FCatalogo), 5);
}

} // namespace
