// Hostile catalogues, repositories, settings and command lines, through the real executable:
// the program's own files stay as they were, nothing is read from outside a repository or
// written outside the output folder, no server it was not meant to reach is contacted, and
// the catalogue is left as it was.
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

std::string S(const QString& AText)
{
    return AText.toStdString();
}

class HostilTest : public testing::Test {
protected:
    void SetUp() override
    {
        FSandbox.WriteSettings(u"[SESSAO]\nLogonDatabase=cat\n"_s);
        const auto criado = FSandbox.RunInProcess({u"-CRIACATALOGO"_s});
        ASSERT_EQ(criado.ExitCode, 0) << S(criado.Err);
        FSession.LogonDatabase = FSandbox.Path(u"cat.sqlite"_s);
        FSession.LogOn();
        FSession.Execute(u"INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('ERP', 'A')"_s);
        FSession.Execute(u"INSERT INTO SCRVERS (CIDPROJ, CIDVERS) VALUES ('ERP', '1.0')"_s);
        FSession.Execute(u"INSERT INTO SCRURLP (CIDPROJ, CPACKURLP) VALUES ('ERP', 'pk')"_s);
        QDir(FFontes.path()).mkpath(u"pk"_s);
    }
    // The location of the project's repository.
    void Localizacao(const QString& ARaiz)
    {
        FSession.Execute(u"UPDATE SCRURLP SET CTRUNURLP = :R"_s, {{u"R"_s, ARaiz}});
    }
    // An object script naming AArquivo, in the order given.
    void Objeto(int AOrdem, const QString& AArquivo)
    {
        FSession.Execute(
            u"INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, "
            u"CSCRISCRI, CSITUSCRI) VALUES ('ERP', '1.0', 3, 4, :ORDEM, '2024-03-05', 'ADMIN', :TEXTO, 'A')"_s,
            {{u"ORDEM"_s, AOrdem}, {u"TEXTO"_s, AArquivo}});
    }
    // Every file under a folder, as its relative path and the hash of its bytes, but for the
    // files SQLite keeps beside a catalogue that is read.
    static QStringList Conteudo(const QString& APasta)
    {
        QStringList arquivos;
        for (QDirIterator it(APasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString arquivo = it.next();
            if (arquivo.endsWith(u"-wal"_s) || arquivo.endsWith(u"-shm"_s))
                continue;
            arquivos << QDir(APasta).relativeFilePath(arquivo) + u' '
                    + QString::fromLatin1(
                        QCryptographicHash::hash(ReadFileBytes(arquivo), QCryptographicHash::Sha256).toHex());
        }
        arquivos.sort();
        return arquivos;
    }
    // The executable run by a shell from AFolder with ACommandLine after its path: arguments
    // whose bytes no text holds.
    TExeSandbox::TResult RodaNoShell(const QString& AFolder, const QString& ACommandLine) const
    {
        QProcess process;
        process.setWorkingDirectory(AFolder);
        process.start(u"bash"_s, {u"-c"_s, u"exec \"$0\" "_s + ACommandLine, FSandbox.Path(u"brimlow"_s)});
        process.waitForFinished(120000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
    }

    TExeSandbox FSandbox;
    TCatalogueSession FSession;
    QTemporaryDir FFontes;
};

// A version whose object scripts are named like the program's files, generated into the
// program's own folder: refused before anything is written.
TEST_F(HostilTest, ARunIntoTheProgramsFolderOverwritesNothingOfIt)
{
    Localizacao(u"file://"_s + FFontes.path());
    const QStringList nomes {u"brimlow"_s, u"Brimlow.ini"_s, u"cat.sqlite"_s, QStringLiteral(BRIMLOW_UI_MODULE)};
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        WriteFile(FFontes.filePath(u"pk/"_s + nomes[i]), "plantado");
        Objeto(static_cast<int>(i + 1), nomes[i]);
    }
    FSession.LogOff();
    const QStringList antes = Conteudo(FSandbox.Folder());
    for (const QString& comando : {u"-GETVERSAO"_s, u"-GETVERSAO_LB"_s}) {
        const auto resultado = FSandbox.Run({comando, u"ERP"_s, u"1.0"_s, u"."_s});
        EXPECT_EQ(resultado.ExitCode, 1) << S(comando);
        EXPECT_TRUE(resultado.Err.startsWith(u"EFileError: A pasta de saída ./ guarda o arquivo "_s))
            << S(resultado.Err);
        EXPECT_EQ(Conteudo(FSandbox.Folder()), antes) << S(comando);
    }
}

// A local repository named in upper case is still one: its rules hold (nothing from outside it,
// no output folder inside it).
TEST_F(HostilTest, ALocalRepositoryGivesNothingFromOutsideItWhateverTheSchemesCase)
{
    QTemporaryDir fora;
    WriteFile(fora.filePath(u"shadow"_s), "segredo");
    ASSERT_TRUE(QFile::link(fora.filePath(u"shadow"_s), FFontes.filePath(u"pk/SHADOW.pck"_s)));
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, FFontes.filePath(u"pk/ZERO.pck"_s)));
    Localizacao(u"FILE://"_s + FFontes.path());
    for (const QString& nome : {u"SHADOW.pck"_s, u"ZERO.pck"_s}) {
        FSession.Execute(u"DELETE FROM SCRSCRI"_s);
        Objeto(1, nome);
        const auto resultado = FSandbox.Run({u"-GETVERSAO"_s, u"ERP"_s, u"1.0"_s, u"saida"_s});
        // Refused, or not even listed: never copied.
        EXPECT_TRUE(resultado.ExitCode == 1 || resultado.Out.contains(u"não encontrado"_s)) << S(resultado.Out);
        EXPECT_FALSE(QFile::exists(FSandbox.Path(u"saida/"_s + nome))) << S(nome);
        EXPECT_FALSE(resultado.Out.contains(u"segredo"_s));
    }
    const auto dentro = FSandbox.Run({u"-GETVERSAO"_s, u"ERP"_s, u"1.0"_s, FFontes.filePath(u"pk"_s)});
    EXPECT_EQ(dentro.ExitCode, 1);
    EXPECT_TRUE(dentro.Err.contains(u"fica na pasta do repositório"_s)) << S(dentro.Err);
    EXPECT_FALSE(QFile::exists(FFontes.filePath(u"pk/Script_1.0.pdc"_s)));
}

// libcurl speaks many protocols: a Subversion location is read over HTTP only, and a location
// with another scheme, or an absurd timeout, contacts nothing.
TEST_F(HostilTest, ASubversionLocationWithAnotherSchemeContactsNothing)
{
    const TEscutaMuda escuta;
    const QString alvo = u"127.0.0.1:%1/repo"_s.arg(escuta.Porta());
    Objeto(1, u"PKG.pck"_s);
    for (const QString& esquema : {u"dict"_s, u"gopher"_s, u"FTP"_s, u"telnet"_s}) {
        Localizacao(esquema + u"://"_s + alvo);
        const auto resultado = FSandbox.Run({u"-GETVERSAO"_s, u"ERP"_s, u"1.0"_s, u"saida"_s});
        EXPECT_EQ(resultado.ExitCode, 1) << S(esquema);
        EXPECT_EQ(S(resultado.Err),
            S(u"EHttpError: Endereço do Subversion recusado (esquema \"%1\"): use um endereço http:// ou https://.\n"_s
                    .arg(esquema.toLower())));
    }
    Localizacao(u"http://"_s + alvo);
    FSandbox.WriteSettings(u"[SESSAO]\nLogonDatabase=cat\n[HTTP]\nConnectTimeout=4294967296\n"_s);
    const auto resultado = FSandbox.Run({u"-GETVERSAO"_s, u"ERP"_s, u"1.0"_s, u"saida"_s});
    EXPECT_EQ(resultado.ExitCode, 1);
    EXPECT_TRUE(resultado.Err.contains(
        u"Configuração inválida: HTTP/ConnectTimeout = [4294967296]; use um número inteiro de 1 a 600."_s))
        << S(resultado.Err);
    EXPECT_FALSE(escuta.Contatada());
}

// A folder name whose bytes are not text in the system's file-name encoding would be written
// to another folder: nothing is done.
TEST_F(HostilTest, AnArgumentTheFileNameEncodingCannotReadStopsTheRun)
{
    const QStringList antes = QDir(FSandbox.Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const auto resultado = RodaNoShell(FSandbox.Folder(), u"-GETVERSAO ERP 1.0 $'out\\xff\\xfe'"_s);
    EXPECT_EQ(resultado.ExitCode, 1);
    EXPECT_TRUE(resultado.Out.endsWith(u"Starting in console mode\n"_s)) << S(resultado.Out);
    EXPECT_EQ(S(resultado.Err),
        "EBrimlowError: O argumento 4 não é um texto válido na codificação de nomes de arquivo do sistema; nada foi "
        "feito.\n");
    EXPECT_EQ(QDir(FSandbox.Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
    // A name in the encoding goes exactly where named.
    const auto certo = RodaNoShell(FSandbox.Folder(), u"-GETVERSAO ERP 1.0 $'sa\\xc3\\xadda'"_s);
    EXPECT_EQ(certo.ExitCode, 0) << S(certo.Err);
    EXPECT_TRUE(QFile::exists(FSandbox.Path(u"saída/Script_1.0.pdc"_s)));
}

// -COPIACATALOGO writes a file: never into a device or beside a folder, and it says which file.
TEST_F(HostilTest, TheCopyGoesIntoARegularFileOnlyAndNamesTheFileWritten)
{
    FSession.LogOff();
    QDir(FSandbox.Folder()).mkdir(u"pasta"_s);
    for (const QString& destino : {u"/dev/null"_s, FSandbox.Path(u"pasta"_s)}) {
        const auto resultado = FSandbox.Run({u"-COPIACATALOGO"_s, destino});
        EXPECT_EQ(resultado.ExitCode, 1) << S(destino);
        EXPECT_EQ(S(resultado.Err),
            S(u"ECatalogueError: O destino "_s + destino
                + u" não é um arquivo comum (uma pasta, um dispositivo...); nada foi copiado.\n"_s));
        EXPECT_FALSE(QFile::exists(destino + u".sqlite"_s));
    }
    // A relative name lies where the command runs, and gains its extension.
    QDir(FSandbox.Folder()).mkdir(u"aqui"_s);
    const auto copia = RodaNoShell(FSandbox.Path(u"aqui"_s), u"-COPIACATALOGO copia"_s);
    ASSERT_EQ(copia.ExitCode, 0) << S(copia.Err);
    EXPECT_TRUE(copia.Out.contains(u"Catálogo copiado para "_s + FSandbox.Path(u"aqui/copia.sqlite"_s) + u'\n'))
        << S(copia.Out);
    EXPECT_TRUE(QFile::exists(FSandbox.Path(u"aqui/copia.sqlite"_s)));
}

// A catalogue setting that names a device, or an empty file: the run fails and leaves nothing
// beside the device, and the file as it was.
TEST_F(HostilTest, ACatalogueThatIsNoRegularFileOrNoCatalogueIsLeftAsItWas)
{
    FSession.LogOff();
    ASSERT_TRUE(QFile::link(u"/dev/null"_s, FSandbox.Path(u"nulo.sqlite"_s)));
    WriteFile(FSandbox.Path(u"vazio.sqlite"_s), "");
    for (const QString& nome : {u"nulo"_s, u"vazio"_s}) {
        FSandbox.WriteSettings(u"[SESSAO]\nLogonDatabase="_s + nome + u'\n');
        for (const QStringList& argumentos :
            {QStringList {u"-GETVERSAO"_s, u"ERP"_s, u"1.0"_s, u"saida"_s}, QStringList {u"-LOCALIZAR"_s, u"x"_s}}) {
            const auto resultado = FSandbox.Run(argumentos);
            EXPECT_EQ(resultado.ExitCode, 1) << S(nome);
            EXPECT_TRUE(resultado.Err.startsWith(u"ECatalogueError: "_s)) << S(resultado.Err);
        }
    }
    EXPECT_FALSE(QFile::exists(u"/dev/null-journal"_s));
    EXPECT_EQ(QFileInfo(FSandbox.Path(u"vazio.sqlite"_s)).size(), 0);
    EXPECT_FALSE(QFile::exists(FSandbox.Path(u"vazio.sqlite-wal"_s)));
}

// A catalogue on a read-only mount: the commands that read work, a change says the catalogue is
// read-only, and nothing changes.
TEST_F(HostilTest, AReadOnlyCatalogueServesTheCommandsThatReadAndRefusesAChange)
{
    FSession.Execute(
        u"INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, "
        u"CSCRISCRI, CSITUSCRI) VALUES ('ERP', '1.0', 2, 1, 1, '2024-03-05', 'ADMIN', 'select 1 from x', 'A')"_s);
    FSession.LogOff();
    QTemporaryDir dados;
    ASSERT_TRUE(QFile::copy(FSandbox.Path(u"cat.sqlite"_s), dados.filePath(u"cat.sqlite"_s)));
    const TPastaSomenteLeitura pasta(dados.path());
    PULA_SEM_SOMENTE_LEITURA(pasta);
    FSandbox.WriteSettings(u"[SESSAO]\nLogonDatabase="_s + pasta.Pasta() + u"/cat.sqlite\n"_s);
    const QStringList antes = Conteudo(pasta.Pasta());

    const auto gerado = FSandbox.Run({u"-GETVERSAO"_s, u"ERP"_s, u"1.0"_s, u"saida"_s});
    EXPECT_EQ(gerado.ExitCode, 0) << S(gerado.Err);
    EXPECT_TRUE(QFile::exists(FSandbox.Path(u"saida/Script_1.0.pdc"_s)));
    const auto achado = FSandbox.Run({u"-LOCALIZAR"_s, u"from"_s});
    EXPECT_EQ(achado.ExitCode, 0) << S(achado.Err);
    EXPECT_TRUE(achado.Out.contains(u"1.0\tERP\t"_s)) << S(achado.Out);
    const auto listado = FSandbox.Run({u"-LISTAVERSOES"_s});
    EXPECT_EQ(listado.ExitCode, 0) << S(listado.Err);
    EXPECT_TRUE(listado.Out.contains(u"ERP\t1.0\t"_s)) << S(listado.Out);
    const auto nova = FSandbox.Run({u"-NOVAVERSAO"_s, u"ERP"_s, u"2.0"_s});
    EXPECT_EQ(nova.ExitCode, 1);
    EXPECT_EQ(S(nova.Err),
        S(u"ECatalogueError: O catálogo "_s + QFileInfo(pasta.Pasta() + u"/cat.sqlite"_s).canonicalFilePath()
            + u" é somente leitura; nada foi alterado.\n"_s));
    EXPECT_EQ(Conteudo(pasta.Pasta()), antes);
}

// A version identifier is a part of every output file's name.
TEST_F(HostilTest, AVersionIdentifierThatCouldNotNameAFileIsRefused)
{
    for (const QString& id : {u"../../zz"_s, u".."_s, u"1\n2"_s, u" 2.0"_s}) {
        const auto resultado = FSandbox.Run({u"-NOVAVERSAO"_s, u"ERP"_s, id});
        EXPECT_EQ(resultado.ExitCode, 1) << S(id);
        EXPECT_EQ(S(resultado.Err),
            "ECatalogueError: O identificador da versão não pode ter barras, \"..\", caracteres de controle nem "
            "brancos no início ou no fim.\n");
    }
    TCatalogueQuery versoes(FSession, u"Versoes"_s, u"SELECT COUNT(*) N FROM SCRVERS"_s);
    versoes.Open();
    EXPECT_EQ(versoes.FieldAsInteger(u"N"_s), 1);
}

// A malformed PostgreSQL address is echoed whole by the client library: never its password.
TEST_F(HostilTest, NoMessageShowsTheCataloguePassword)
{
    for (const QString& uri :
        {u"postgresql://u:S3cr3t@[::1:15432/db"_s, u"postgresql://u:S3%zzcr3t@127.0.0.1:1/db"_s}) {
        FSandbox.WriteSettings(u"[SESSAO]\nLogonDatabase="_s + uri + u"\nLogonPassword=OutraS3nha\n"_s);
        const auto resultado = FSandbox.Run({u"-LOCALIZAR"_s, u"x"_s});
        EXPECT_EQ(resultado.ExitCode, 1);
        for (const QString& segredo : {u"S3cr3t"_s, u"S3%zzcr3t"_s, u"OutraS3nha"_s})
            EXPECT_FALSE((resultado.Out + resultado.Err).contains(segredo)) << S(resultado.Err);
        EXPECT_TRUE(
            resultado.Err.startsWith(u"ECatalogueError: Não foi possível conectar ao catálogo postgresql://u@"_s))
            << S(resultado.Err);
    }
}

} // namespace
