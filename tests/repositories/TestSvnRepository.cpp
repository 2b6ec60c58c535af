// The Subversion repository against a real server (Apache httpd with mod_dav_svn), the
// listing parser against small pages, and the console run of the real executable.
#include "SvnServer.h"

#include "frame/UAcompanhamento.h"
#include "frame/UConsole.h"
#include "frame/UErros.h"
#include "repositories/UArtefatosRepositorySVN.h"
#include "repositories/UEnderecoRepositorio.h"
#include "repositories/UHttpClient.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString C_VERSAO = u"2.1.0"_s;

QMap<QString, QByteArray> ArquivosDoServidor()
{
    return {
        {u"trunk/packages/PKG_CLIENTE.PCK"_s, "-- %_FILE_REVISION_% %_VERSAO_%\r\nversao %_VERSAO_% %_versao_%\r\n"},
        {u"trunk/packages/PKG_DUP.PCK"_s, "packages\n"},
        {u"trunk/packages/LEIAME.TXT"_s, "packages txt\n"},
        {u"trunk/procedures/PRC_A.PRC"_s, "procedures\n"},
        {u"trunk/triggers/TRG_A.TRG"_s, "triggers\n"},
        {u"trunk/views/VW_DUP.SQL"_s, "views\n"},
        {u"trunk/views/ROTINA.PDC"_s, "pdc %_VERSAO_%\n"},
        {u"trunk/views/modelo/VW_DUP.SQL"_s, "modelo\n"},
        {u"trunk/views/modelo/VW_MODELO.SQL"_s, "modelo only\n"},
        {u"trunk/listasBI/PKG_DUP.PCK"_s, "listasBI\n"},
        {u"trunk/listasBI/PKG_SCRIPT.PCK"_s, "scripts pck\n"},
        {u"trunk/listasBI/LEIAME.TXT"_s, "listasBI txt\n"},
        {u"trunk/listasBI/FALSO.SQL"_s, "select 1 from dual;\n-- 404 Not Found\n"},
        {u"trunk/java/Lib.JAR"_s, "jar %_VERSAO_%\n"},
        {u"trunk/java/Classe.class"_s, "class %_VERSAO_%\n"},
        {u"trunk/BASE_ONLY.PCK"_s, "base %_VERSAO_%\n"},
        {u"trunk/proibido/X.PCK"_s, "forbidden\n"},
    };
}

class SvnRepositoryTest : public testing::Test {
protected:
    static void SetUpTestSuite() { Servidor = new TSvnServer(ArquivosDoServidor()); }
    static void TearDownTestSuite()
    {
        delete Servidor;
        Servidor = nullptr;
    }

    static TRepositoryPtr Repositorio(const QString& ARepoInfo, bool AInit = true)
    {
        return TArtefatosRepository::Create<TArtefatosRepositorySVN>(
            u"P1"_s, C_VERSAO, DefaultRepoConfig(ARepoInfo), emptyRepoVar.Clear(), AInit);
    }

    QString Saida(const QString& AName) const { return FSaida.filePath(u"out/"_s + AName); }
    QString PastaSaida() const { return FSaida.filePath(u"out"_s); }

    void SetUp() override { QDir().mkpath(PastaSaida()); }

    static TSvnServer* Servidor;
    QTemporaryDir FSaida;
};

TSvnServer* SvnRepositoryTest::Servidor = nullptr;

TEST_F(SvnRepositoryTest, FindsEachNameWhereTheLookupOrderSaysAndKeepsTheListedSpelling)
{
    // Every path on the server has a content of its own, which shows where a file came from.
    struct TCaso {
        QString Dado;
        QString Final;
        QByteArray Conteudo;
    };
    const TCaso casos[] = {
        {u"@Pkg_Cliente.pck;"_s, u"PKG_CLIENTE.PCK"_s, "-- 'v1.0' '2.1.0'\r\nversao '2.1.0' %_versao_%\r\n"},
        {u"PKG_DUP.PCK"_s, u"PKG_DUP.PCK"_s, "packages\n"},
        {u" pkg_script.PCK "_s, u"PKG_SCRIPT.PCK"_s, "scripts pck\n"},
        {u"vw_dup.sql"_s, u"VW_DUP.SQL"_s, "views\n"},
        {u"VW_MODELO.SQL"_s, u"VW_MODELO.SQL"_s, "modelo only\n"},
        {u"leiame.txt"_s, u"LEIAME.TXT"_s, "listasBI txt\n"},
        {u"prc_a.prc"_s, u"PRC_A.PRC"_s, "procedures\n"},
        {u"TRG_A.TRG"_s, u"TRG_A.TRG"_s, "triggers\n"},
        {u"@BASE_ONLY.PCK;"_s, u"BASE_ONLY.PCK"_s, "base '2.1.0'\n"},
    };
    // Files named ahead (as the generator does) are fetched in batches, with the same results.
    for (const bool antecipa : {false, true}) {
        const TRepositoryPtr repositorio = Repositorio(Servidor->Url(u"trunk"_s));
        if (antecipa) {
            QStringList nomes;
            for (const TCaso& caso : casos)
                nomes << caso.Dado;
            repositorio->PrefetchFiles(nomes);
        }
        for (const TCaso& caso : casos) {
            SCOPED_TRACE(caso.Dado.toStdString() + (antecipa ? " (ahead)" : ""));
            QString nome = caso.Dado;
            EXPECT_TRUE(repositorio->CheckoutFile(PastaSaida(), nome));
            EXPECT_EQ(nome, caso.Final);
            EXPECT_EQ(ReadFileBytes(Saida(caso.Final)), caso.Conteudo);
            EXPECT_EQ(repositorio->FilesVersao().constLast(), PastaSaida() + u'/' + caso.Final);
        }
    }
}

// The check's lookup: the checkout's names and spellings from the listings, the base of the
// tree listed once for a name no folder lists, and no file downloaded.
TEST_F(SvnRepositoryTest, FindsWhatACheckoutWouldFetchFromTheListingsAlone)
{
    const qsizetype antes = Servidor->AccessLogFrom(0, 0).size();
    const TRepositoryPtr repositorio = Repositorio(Servidor->Url(u"trunk"_s));
    const std::pair<QString, QString> achados[]
        = {{u"@Pkg_Cliente.pck;"_s, u"PKG_CLIENTE.PCK"_s}, {u" pkg_script.PCK "_s, u"PKG_SCRIPT.PCK"_s},
            {u"vw_dup.sql"_s, u"VW_DUP.SQL"_s}, {u"@BASE_ONLY.PCK;"_s, u"BASE_ONLY.PCK"_s}};
    for (const auto& [dado, final] : achados) {
        const TArquivoNoRepositorio arquivo = repositorio->Localiza(dado);
        EXPECT_TRUE(arquivo.Encontrado) << dado.toStdString();
        EXPECT_EQ(arquivo.Nome, final);
        EXPECT_FALSE(repositorio->LeSemBaixar(arquivo).has_value());
    }
    // The base of the tree is asked for the name as written: the server tells case apart.
    for (const QString& ausente : {u"base_only.pck"_s, u"NADA.PCK"_s}) {
        const TArquivoNoRepositorio arquivo = repositorio->Localiza(ausente);
        EXPECT_FALSE(arquivo.Encontrado);
        EXPECT_EQ(arquivo.Onde,
            u"nas listagens de %1/ (pastas packages, procedures, triggers, views, views/modelo, listasBI, java, e a "
            "raiz)"_s.arg(Servidor->Url(u"trunk"_s)));
    }
    const QStringList pedidos = Servidor->AccessLogFrom(antes, 8);
    EXPECT_EQ(pedidos.size(), 8) << pedidos.join(u'\n').toStdString();
    for (const QString& pedido : pedidos)
        EXPECT_TRUE(pedido.section(u' ', 1, 1).endsWith(u'/')) << pedido.toStdString();
}

// The listings asked together are each held to MaxBytes; the largest limit a setting can hold
// still reads them.
TEST_F(SvnRepositoryTest, ListingsAreReadUnderTheLargestMaxBytes)
{
    const TRepositoryPtr repositorio = Repositorio(Servidor->Url(u"trunk"_s), false);
    static_cast<TArtefatosRepositorySVN&>(*repositorio)
        .HttpClient()
        .SetLimites({std::numeric_limits<qint64>::max(), 5, 5});
    repositorio->InitRepository();
    EXPECT_GT(repositorio->ListaPacks().Count(), 0);
}

TEST_F(SvnRepositoryTest, FilesFetchedAheadAreStillWrittenAndQuestionedInTheirOwnTurn)
{
    const TAcompanhamentoGravado pergunta(false);
    const TRepositoryPtr repositorio = Repositorio(Servidor->Url(u"trunk"_s));
    repositorio->PrefetchFiles({u"@Pkg_Cliente.pck;"_s, u"NAO_EXISTE.PCK"_s, u"PKG_DUP.PCK"_s, u"../fora.pck"_s});

    QString primeiro = u"@Pkg_Cliente.pck;"_s;
    ASSERT_TRUE(repositorio->CheckoutFile(PastaSaida(), primeiro));
    EXPECT_EQ(QDir(PastaSaida()).entryList(QDir::Files), QStringList {u"PKG_CLIENTE.PCK"_s});
    EXPECT_TRUE(pergunta.Perguntas.isEmpty());

    QString ausente = u"NAO_EXISTE.PCK"_s;
    EXPECT_THROW(repositorio->CheckoutFile(PastaSaida(), ausente), EAbort);
    EXPECT_EQ(pergunta.Perguntas.size(), 1);
    EXPECT_TRUE(QDir(PastaSaida()).entryList(QDir::Files).isEmpty());
}

TEST_F(SvnRepositoryTest, KeepsJarClassAndPdcFilesAsFetched)
{
    const TRepositoryPtr repositorio = Repositorio(Servidor->Url(u"trunk"_s));
    const std::pair<QString, QByteArray> casos[] = {
        {u"Lib.JAR"_s, "jar %_VERSAO_%\n"},
        {u"Classe.class"_s, "class %_VERSAO_%\n"},
        {u"ROTINA.PDC"_s, "pdc %_VERSAO_%\n"},
    };
    for (const auto& [nomeDado, conteudo] : casos) {
        QString nome = nomeDado;
        EXPECT_TRUE(repositorio->CheckoutFile(PastaSaida(), nome));
        EXPECT_EQ(ReadFileBytes(Saida(nome)), conteudo) << nome.toStdString();
    }
}

TEST_F(SvnRepositoryTest, OverwritesLongerFilesLeftByAnEarlierRun)
{
    const QByteArray antigo(10000, 'x');
    WriteFile(Saida(u"PKG_DUP.PCK"_s), antigo);
    WriteFile(Saida(u"PKG_CLIENTE.PCK"_s), antigo);
    const TRepositoryPtr repositorio = Repositorio(Servidor->Url(u"trunk"_s));
    for (QString nome : {u"PKG_DUP.PCK"_s, u"PKG_CLIENTE.PCK"_s})
        ASSERT_TRUE(repositorio->CheckoutFile(PastaSaida(), nome));
    EXPECT_EQ(ReadFileBytes(Saida(u"PKG_DUP.PCK"_s)), "packages\n");
    EXPECT_EQ(ReadFileBytes(Saida(u"PKG_CLIENTE.PCK"_s)), "-- 'v1.0' '2.1.0'\r\nversao '2.1.0' %_versao_%\r\n");
}

// The seven listings go out together; the files then go over connections they opened.
TEST_F(SvnRepositoryTest, AsksListingsCacheableAndFilesFreshOverKeptConnectionsAsTheExecutable)
{
    // A server of its own, whose log holds only these requests.
    const TSvnServer servidor(ArquivosDoServidor());
    const TRepositoryPtr repositorio = Repositorio(servidor.Url(u"trunk"_s));
    for (QString nome : {u"PKG_DUP.PCK"_s, u"LEIAME.TXT"_s}) {
        ASSERT_TRUE(repositorio->CheckoutFile(PastaSaida(), nome));
    }
    // The log is written as each answer ends, so requests over two connections may show in
    // either order: each is told by its path.
    const QStringList pedidos = servidor.AccessLogFrom(0, 9);
    ASSERT_EQ(pedidos.size(), 9);
    QSet<QString> portasDasListagens;
    QStringList portasDosArquivos;
    for (const QString& pedido : pedidos) {
        SCOPED_TRACE(pedido.toStdString());
        const bool listagem = pedido.section(u'|', 0, 0).endsWith(u"/ HTTP/1.1"_s);
        EXPECT_EQ(pedido.section(u'|', 1, 1), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        EXPECT_EQ(pedido.section(u'|', 2, 2), listagem ? u"-"_s : u"no-cache"_s);
        if (listagem)
            portasDasListagens << pedido.section(u'|', 3);
        else
            portasDosArquivos << pedido.section(u'|', 3);
    }
    EXPECT_EQ(portasDosArquivos.size(), 2);
    for (const QString& porta : portasDosArquivos)
        EXPECT_TRUE(portasDasListagens.contains(porta)) << porta.toStdString();
}

TEST_F(SvnRepositoryTest, MissingFileAskedYesGoesOnWithNothingUnderItsName)
{
    const TAcompanhamentoGravado pergunta(true);
    const TRepositoryPtr repositorio = Repositorio(Servidor->Url(u"trunk"_s));

    QString falso = u"@falso.sql;"_s;
    EXPECT_TRUE(repositorio->CheckoutFile(PastaSaida(), falso));
    QString ausente = u"NAO_EXISTE.PCK"_s;
    EXPECT_TRUE(repositorio->CheckoutFile(PastaSaida(), ausente));

    EXPECT_EQ(pergunta.Captions, QStringList({u"Erro"_s, u"Erro"_s}));
    EXPECT_EQ(pergunta.Perguntas,
        QStringList({u"Arquivo [FALSO.SQL] não encontrado.\rContinuar?"_s,
            u"Arquivo [NAO_EXISTE.PCK] não encontrado.\r"_s + Servidor->Url(u"trunk/NAO_EXISTE.PCK"_s)
                + u": HTTP 404\rContinuar?"_s}));
    // Neither the error page nor the page saying "404 Not Found" passes for the object's source.
    EXPECT_TRUE(QDir(PastaSaida()).isEmpty())
        << QDir(PastaSaida()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    EXPECT_EQ(repositorio->FilesVersao().size(), 2);
}

TEST_F(SvnRepositoryTest, MissingFileAskedNoDeletesEveryFileTheRepositoryWroteAndCancelsSilently)
{
    const TAcompanhamentoGravado pergunta(false);
    WriteFile(Saida(u"alheio.txt"_s), "not ours\n");
    const TRepositoryPtr repositorio = Repositorio(Servidor->Url(u"trunk"_s));
    for (QString nome : {u"@Pkg_Cliente.pck;"_s, u"Lib.JAR"_s, u"PKG_DUP.PCK"_s})
        ASSERT_TRUE(repositorio->CheckoutFile(PastaSaida(), nome));

    QString ausente = u"NAO_EXISTE.PCK"_s;
    try {
        repositorio->CheckoutFile(PastaSaida(), ausente);
        FAIL() << "EAbort expected";
    } catch (const EAbort& e) {
        EXPECT_TRUE(e.Message().isEmpty());
    }
    EXPECT_EQ(QDir(PastaSaida()).entryList(QDir::Files), QStringList {u"alheio.txt"_s});
    EXPECT_TRUE(repositorio->FilesVersao().isEmpty());
}

TEST_F(SvnRepositoryTest, MissingFileWithoutAnyoneToAskCancels)
{
    const TRepositoryPtr repositorio = Repositorio(Servidor->Url(u"trunk"_s));
    QString ausente = u"NAO_EXISTE.PCK"_s;
    EXPECT_THROW(repositorio->CheckoutFile(PastaSaida(), ausente), EAbort);
    EXPECT_FALSE(QFile::exists(Saida(ausente)));
}

// The server could not be reached: nothing is listed, and no checkout passes for a file.
TEST_F(SvnRepositoryTest, TransportFailureIsAFileThatCouldNotBeFetchedWithUrlAndCause)
{
    const TSilentServer mudo;
    const QString recusado = u"http://127.0.0.1:%1/svn/trunk"_s.arg(FreeLoopbackPort());
    const QString semResposta = u"http://127.0.0.1:%1/svn/trunk"_s.arg(mudo.Port());
    for (const QString& repoInfo : {recusado, semResposta, QString()}) {
        SCOPED_TRACE(repoInfo.toStdString());
        const TAcompanhamentoGravado pergunta(true);
        const TRepositoryPtr repositorio = Repositorio(repoInfo, false);
        static_cast<TArtefatosRepositorySVN&>(*repositorio).HttpClient().SetLimites({1 << 20, 1, 1});
        repositorio->InitRepository();
        const QStringList linhas = pergunta.Pedacos;
        EXPECT_EQ(repositorio->ListaPacks().Count(), 0);
        // Each listing that could not be read says which and why; without a location none is asked.
        ASSERT_EQ(linhas.size(), repoInfo.isEmpty() ? 0 : 7) << linhas.join(u'\n').toStdString();
        const QString primeira = u"Listagem não lida: "_s + IncludeURLDelimiter(repoInfo) + u"packages/: "_s;
        for (const QString& linha : linhas.mid(0, 1)) {
            EXPECT_TRUE(linha.startsWith(primeira)) << linha.toStdString();
            EXPECT_GT(linha.size(), primeira.size() + 11) << "the cause is missing";
        }

        QString nome = u"PKG_A.PCK"_s;
        EXPECT_TRUE(repositorio->CheckoutFile(PastaSaida(), nome));
        ASSERT_EQ(pergunta.Perguntas.size(), 1);
        const QString prefixo
            = u"Arquivo [PKG_A.PCK] não encontrado.\r"_s + IncludeURLDelimiter(repoInfo) + u"PKG_A.PCK: "_s;
        EXPECT_TRUE(pergunta.Perguntas[0].startsWith(prefixo)) << pergunta.Perguntas[0].toStdString();
        EXPECT_TRUE(pergunta.Perguntas[0].endsWith(u"\rContinuar?"_s));
        EXPECT_GT(pergunta.Perguntas[0].size(), prefixo.size() + 11) << "the cause is missing";
        EXPECT_TRUE(QDir(PastaSaida()).isEmpty()) << "no empty file when the server is gone";
    }
}

TEST_F(SvnRepositoryTest, FailureMessageNeverShowsTheLoginOfTheUrl)
{
    const TAcompanhamentoGravado pergunta(true);
    const TRepositoryPtr repositorio
        = Repositorio(u"http://usuario:segredo@127.0.0.1:%1/svn/trunk"_s.arg(FreeLoopbackPort()));
    QString nome = u"PKG_A.PCK"_s;
    EXPECT_TRUE(repositorio->CheckoutFile(PastaSaida(), nome));
    ASSERT_EQ(pergunta.Perguntas.size(), 1);
    EXPECT_TRUE(pergunta.Perguntas[0].contains(u"http://127.0.0.1:"_s)) << pergunta.Perguntas[0].toStdString();
    EXPECT_FALSE(pergunta.Perguntas[0].contains(u"segredo"_s)) << pergunta.Perguntas[0].toStdString();
}

TEST_F(SvnRepositoryTest, ErrorStatusIsNoPackageNorListing)
{
    const TAcompanhamentoGravado pergunta(true);
    const TRepositoryPtr repositorio = Repositorio(Servidor->Url(u"trunk/proibido"_s));
    EXPECT_EQ(repositorio->ListaPacks().Count(), 0);
    QString nome = u"X.PCK"_s;
    EXPECT_TRUE(repositorio->CheckoutFile(PastaSaida(), nome));
    EXPECT_EQ(pergunta.Perguntas,
        QStringList {u"Arquivo [X.PCK] não encontrado.\r"_s + Servidor->Url(u"trunk/proibido/X.PCK"_s)
            + u": HTTP 403\rContinuar?"_s});
    EXPECT_TRUE(QDir(PastaSaida()).isEmpty()) << "no error page kept as the object's source";
}

TEST_F(SvnRepositoryTest, AFilePastMaxBytesIsNotWrittenAndTheRunFailsNamingAddressAndLimit)
{
    // PKG_CLIENTE.PCK has 63 bytes, PRC_A.PRC 11.
    for (const bool antecipa : {false, true}) {
        const TRepositoryPtr repositorio = Repositorio(Servidor->Url(u"trunk"_s));
        static_cast<TArtefatosRepositorySVN&>(*repositorio).HttpClient().SetLimites({62, 5, 5});
        if (antecipa)
            repositorio->PrefetchFiles({u"PRC_A.PRC"_s, u"PKG_CLIENTE.PCK"_s});
        QString nome = u"PRC_A.PRC"_s;
        EXPECT_TRUE(repositorio->CheckoutFile(PastaSaida(), nome));
        nome = u"PKG_CLIENTE.PCK"_s;
        try {
            repositorio->CheckoutFile(PastaSaida(), nome);
            ADD_FAILURE() << "no EHttpError";
        } catch (const EHttpError& e) {
            EXPECT_TRUE(e.Message().contains(Servidor->Url(u"trunk/packages/PKG_CLIENTE.PCK"_s)))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(u"62 bytes"_s)) << e.Message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(Saida(u"PKG_CLIENTE.PCK"_s)));
    }
}

TEST_F(SvnRepositoryTest, RefusesNamesThatWouldLeaveTheOutputFolder)
{
    const TRepositoryPtr repositorio = Repositorio(Servidor->Url(u"trunk"_s));
    for (const QString& dado : {u"@../fora.pck;"_s, u"sub/PKG_DUP.PCK"_s, u"..\\fora.pck"_s, u"@;"_s, u"  "_s}) {
        QString nome = dado;
        EXPECT_THROW(repositorio->CheckoutFile(PastaSaida(), nome), EFileError) << dado.toStdString();
    }
    EXPECT_TRUE(repositorio->FilesVersao().isEmpty());
    EXPECT_TRUE(QDir(PastaSaida()).isEmpty());
    EXPECT_FALSE(QFile::exists(FSaida.filePath(u"fora.pck"_s)));
}

// libcurl speaks many protocols: a Subversion location is read over http and https only, and
// the client refuses any other scheme whatever address it is handed.
TEST(SvnSchemeTest, ALocationWithAnotherSchemeIsRefusedAndContactsNothing)
{
    const TEscutaMuda escuta;
    const QString alvo = u"://127.0.0.1:%1/repo/"_s.arg(escuta.Porta());
    QTemporaryDir saida;
    for (const QString& esquema : {u"dict"_s, u"GOPHER"_s, u"ftp"_s, u"telnet"_s, u"svn.example.com"_s}) {
        SCOPED_TRACE(esquema.toStdString());
        const QString raiz = esquema + alvo;
        try {
            TArtefatosRepository::Create<TArtefatosRepositorySVN>(
                u"P1"_s, C_VERSAO, DefaultRepoConfig(raiz), emptyRepoVar.Clear(), true);
            ADD_FAILURE() << "no error";
        } catch (const EHttpError& e) {
            EXPECT_EQ(e.Message(),
                u"Endereço do Subversion recusado (esquema \"%1\"): use um endereço http:// ou "
                u"https://."_s.arg(esquema.toLower()));
        }
        const TRepositoryPtr semListagem = TArtefatosRepository::Create<TArtefatosRepositorySVN>(
            u"P1"_s, C_VERSAO, DefaultRepoConfig(raiz), emptyRepoVar.Clear(), false);
        QString nome = u"A.PCK"_s;
        EXPECT_THROW(semListagem->CheckoutFile(saida.path(), nome), EHttpError);
    }
    THttpClient http;
    for (const QString& esquema : {u"dict"_s, u"ftp"_s, u"gopher"_s, u"file"_s})
        EXPECT_FALSE(http.Get(esquema + alvo).Respondeu()) << esquema.toStdString();
    EXPECT_FALSE(escuta.Contatada());
    EXPECT_TRUE(QDir(saida.path()).isEmpty());
}

// ---------------------------------------------------------------------------------------

TEST(SvnListingTest, TakesTheTargetsOfListItemsOnly)
{
    struct TCaso {
        const char* Pagina;
        QStringList Alvos;
    };
    const TCaso casos[] = {
        {"<ul>\n <li><a href=\"../\">..</a></li>\n <li><a href=\"A.PCK\">A.PCK</a></li>\n</ul>", {u"A.PCK"_s}},
        {"<li><a href=\"A.PCK\">A</a></li><li><a href=\"B.PCK\">B</a></li>", {u"A.PCK"_s, u"B.PCK"_s}},
        {"<li><a href=\"A.PCK\">A</a></li>\n<li><a href=\"B.PCK\">B</a>", {u"A.PCK"_s}},
        {"<li><a href=\"A.PCK\">A</a>", {}},
        {"<LI><A HREF=\"A.PCK\">A</A></LI>", {}},
        {"<li><a href=\"\">vazio</a></li>", {}},
        {"<li><a href=\"a..b.pck\">x</a></li><li><a href=\"..x\">x</a></li><li><a href=\"C.PCK\">C</a></li>",
            {u"C.PCK"_s}},
        {"<li><a href=\"modelo/\">modelo/</a></li><li><a href=\"a\\b.pck\">x</a></li>", {}},
        {"<li><a href=A.PCK>A</a></li>", {}},
        {"<li><a href=\"A.PCK\" class=\"x\">A</a></li>", {u"A.PCK\" class=\"x"_s}},
        {"<li><a href=\"A<li><a href=\"B.PCK\">B</a></li><li><a href=\"C.PCK\">C</a></li>",
            {u"A<li><a href=\"B.PCK"_s, u"C.PCK"_s}},
        {"<li><a href=\"My%20Pkg.pck\">My Pkg.pck</a></li>", {u"My%20Pkg.pck"_s}},
        {"", {}},
    };
    for (const TCaso& caso : casos)
        EXPECT_EQ(ListingTargets(QString::fromLatin1(caso.Pagina)), caso.Alvos) << caso.Pagina;
}

TEST(SvnListingTest, ReadsAHugePageWhole)
{
    QString pagina = u"<html><body><ul>\n<li><a href=\"../\">..</a></li>\n"_s;
    const int itens = 200000;
    for (int i = 0; i < itens; ++i)
        pagina += u"<li><a href=\"F%1.PCK\">F%1.PCK</a></li>\n"_s.arg(i);
    pagina += u"</ul></body></html>"_s;
    const QStringList alvos = ListingTargets(pagina);
    ASSERT_EQ(alvos.size(), itens);
    EXPECT_EQ(alvos.first(), u"F0.PCK"_s);
    EXPECT_EQ(alvos.last(), u"F%1.PCK"_s.arg(itens - 1));
}

// ---------------------------------------------------------------------------------------
// The real executable: -GETVERSAO of a version whose object scripts name files on the server.

class SvnConsoleTest : public SvnRepositoryTest {
protected:
    void SetUp() override
    {
        SvnRepositoryTest::SetUp();
        FCatalogo.AddProject(u"P1"_s);
        FCatalogo.AddVersion(u"P1"_s, C_VERSAO);
        FCatalogo.SetProjectLocation(u"P1"_s, {{u"CTRUN"_s, Servidor->Url(u"trunk"_s)}});
        FSandbox.WriteSettings(u"[SESSAO]\nLogonDatabase="_s + FCatalogo.File() + u'\n');
    }
    void AddObjeto(int AOrdem, const QString& ANome) { FCatalogo.AddScript(u"P1"_s, C_VERSAO, 3, 4, AOrdem, ANome); }
    TExeSandbox::TResult Gera() const { return FSandbox.Run({u"-GETVERSAO"_s, u"P1"_s, C_VERSAO, PastaSaida()}); }

    TTestCatalogue FCatalogo;
    TExeSandbox FSandbox;
};

TEST_F(SvnConsoleTest, ChecksOutEveryObjectFileWithItsMacros)
{
    AddObjeto(1, u"@Pkg_Cliente.pck;"_s);
    AddObjeto(2, u"@Lib.JAR;"_s);
    const TExeSandbox::TResult resultado = Gera();
    ASSERT_EQ(resultado.ExitCode, 0) << resultado.Out.toStdString() << resultado.Err.toStdString();
    const QByteArray script = ReadFileBytes(Saida(u"Script_2.1.0.pdc"_s));
    EXPECT_TRUE(script.contains("PROMPT Compilando: PKG_CLIENTE.PCK;\r\n")) << script.toStdString();
    EXPECT_TRUE(script.contains("PROMPT Compilando: Lib.JAR;\r\n"));
    EXPECT_EQ(ReadFileBytes(Saida(u"PKG_CLIENTE.PCK"_s)), "-- 'v1.0' '2.1.0'\r\nversao '2.1.0' %_versao_%\r\n");
    EXPECT_EQ(ReadFileBytes(Saida(u"Lib.JAR"_s)), "jar %_VERSAO_%\n");
}

TEST_F(SvnConsoleTest, MissingFileEndsTheRunWithStatusSixAndWritesNothingMore)
{
    AddObjeto(1, u"@PKG_CLIENTE.PCK;"_s);
    AddObjeto(2, u"@NAO_EXISTE.PCK;"_s);
    AddObjeto(3, u"@PKG_DUP.PCK;"_s);
    const TExeSandbox::TResult resultado = Gera();
    EXPECT_EQ(resultado.ExitCode, 6) << resultado.Err.toStdString();
    const QStringList linhas = resultado.Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_EQ(linhas.constLast(), u"Arquivo [NAO_EXISTE.PCK] não encontrado."_s) << resultado.Out.toStdString();
    EXPECT_FALSE(resultado.Out.contains(u"done."_s));
    EXPECT_FALSE(resultado.Out.contains(u"PKG_DUP.PCK"_s));
    EXPECT_TRUE(QFile::exists(Saida(u"PKG_CLIENTE.PCK"_s)));
    EXPECT_FALSE(QFile::exists(Saida(u"PKG_DUP.PCK"_s)));
    EXPECT_FALSE(QFile::exists(Saida(u"Script_2.1.0.pdc"_s)));
}

} // namespace
