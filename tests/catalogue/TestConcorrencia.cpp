// Two clients on one catalogue: writes that find their row changed or gone write nothing,
// swaps check where the rows are, a lock held by the other client is waited for a bounded
// time, and each client learns of the other's changes.
#include "catalogue/UArtefatosLinhas.h"
#include "catalogue/UAvisos.h"
#include "catalogue/UCatalogo.h"
#include "catalogue/UManutencao.h"
#include "catalogue/UVersoes.h"
#include "frame/UErros.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Drives two sessions on one test catalogue: A, the test catalogue's own session used through a,
// and B, a second logged-on session used through outro. Posts, deletes and changeSet saves made
// from a stale copy of a row are checked against the row: they return Alterado or Excluido and
// write nothing when that row changed or vanished. Swaps return Desatualizado when the positions
// shown no longer hold. A third session with a 300 ms lock wait must throw ECatalogueBusy while B
// holds the rows. TVigiaAlteracoes is polled through Espera to see the other session's notices,
// and to see a TServidorProprio stopped and resumed.
const QDateTime Quando(QDate(2025, 4, 7), QTime(9, 30, 15));

// Runs the event loop until APronto holds (at most 20 s); whether it came to hold.
template <class TPronto> bool Espera(TPronto&& APronto)
{
    QElapsedTimer relogio;
    relogio.start();
    // Each pass lets pending Qt events run for up to 50 ms and then sleeps 10 ms, so signals such
    // as the watcher's can reach their slots while the test waits; the loop gives up once 20000 ms
    // have passed.
    while (!APronto() && relogio.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    // The condition is tested once more after the loop, so one that came to hold during the last
    // pass still counts as reached.
    return APronto();
}

// Client A is the test catalogue's own session; client B a second session on the same
// catalogue. Both look at project PROJ, version 1.0.0.
class ConcorrenciaTest : public testing::TestWithParam<TDialetoTeste> {
protected:
    void SetUp() override
    {
        PULA_SEM_SERVIDOR(GetParam());
        catalogo = std::make_unique<TTestCatalogue>(GetParam());
        catalogo->AddProject("PROJ");
        catalogo->AddVersion("PROJ", "1.0.0");
        // B logs on to the same database as the test catalogue, so both sessions read and write
        // the same rows.
        b.LogonDatabase = catalogo->LogonDatabase();
        b.LogOn();
        a = std::make_unique<TManutencaoArtefatos>(catalogo->Session(), "PROJ", "1.0.0");
        outro = std::make_unique<TManutencaoArtefatos>(b, "PROJ", "1.0.0");
    }

    // Inserts a body-block DML script through A with the given Atendimento, then reads the row
    // back through A's session. The returned copy is the one both clients start from in each test,
    // and its Editavel() is what a later post or delete passes as read.
    TLinhaScript Script(const QString& ATexto, int AAtendimento = 0)
    {
        const TIdentidade id = a->IncluiScript({TTipoScript::DML, TBloco::Corpo, ATexto, AAtendimento, 0}, Quando, "A");
        return *LeScript(catalogo->Session(), id);
    }

    // "order:text" of the body block's scripts, in order.
    QStringList Ordens()
    {
        // Only CIDBLOC 2 is filtered, and each row comes back joined as order and text, as in
        // "1:de A". Project and version are not filtered, because the fixture adds only one
        // version.
        return catalogo->Rows("SELECT NORDESCRI, CSCRISCRI FROM SCRSCRI WHERE CIDBLOC = 2 ORDER BY NORDESCRI",
            {"NORDESCRI", "CSCRISCRI"});
    }

    // Members are destroyed in reverse order, so a and outro go first, then b, then catalogo.
    std::unique_ptr<TTestCatalogue> catalogo;
    TCatalogueSession b;
    std::unique_ptr<TManutencaoArtefatos> a;
    std::unique_ptr<TManutencaoArtefatos> outro;
};

// Each TEST_P below runs once for every dialect in DialetosTeste, with the case name taken from
// NomeDialeto.
INSTANTIATE_TEST_SUITE_P(Dialetos, ConcorrenciaTest, testing::ValuesIn(DialetosTeste), NomeDialeto);

// Both posts start from the same read copy, but each changes a different column: A changes
// Atendimento from 100 to 9001, and B changes the text. Both therefore return Gravado.
TEST_P(ConcorrenciaTest, StalePostOfAnotherCellWritesOnlyThatCell)
{
    const TLinhaScript lida = Script("select 1 from dual;", 100);
    // A sets Chamado; B, whose copy still shows the old one, edits the script text.
    TScriptEditavel chamado = lida.Editavel();
    chamado.Atendimento = 9001;
    EXPECT_EQ(a->GravaScript(lida.Identidade(), lida.Editavel(), chamado), TResultadoGravacao::Gravado);
    TScriptEditavel texto = lida.Editavel();
    texto.Script = "select 2 from dual;";
    EXPECT_EQ(outro->GravaScript(lida.Identidade(), lida.Editavel(), texto), TResultadoGravacao::Gravado);
    // The single row shows A's 9001 next to B's text. B's post therefore wrote only the column it
    // changed, even though its read copy still showed Atendimento 100.
    EXPECT_EQ(catalogo->Rows("SELECT ATENDIMENTO, CSCRISCRI FROM SCRSCRI", {"ATENDIMENTO", "CSCRISCRI"}),
        QStringList {"9001:select 2 from dual;"});
}

TEST_P(ConcorrenciaTest, StalePostOfTheSameCellWritesNothingUntilReappliedOnTheRowReadAgain)
{
    const TLinhaScript lida = Script("original");
    TScriptEditavel deA = lida.Editavel();
    deA.Script = "de A";
    ASSERT_EQ(a->GravaScript(lida.Identidade(), lida.Editavel(), deA), TResultadoGravacao::Gravado);
    TScriptEditavel deB = lida.Editavel();
    deB.Script = "de B";
    // B's read copy shows "original", but the row now holds "de A". The column B wants to write
    // was changed, so nothing is written and the result is Alterado.
    EXPECT_EQ(outro->GravaScript(lida.Identidade(), lida.Editavel(), deB), TResultadoGravacao::Alterado);
    EXPECT_EQ(Ordens(), QStringList {"1:de A"});

    // B reads the row again and applies its edit over what A wrote.
    const TLinhaScript relida = *LeScript(b, lida.Identidade());
    EXPECT_EQ(relida.Script, "de A");
    TScriptEditavel reaplicada = relida.Editavel();
    reaplicada.Script = deB.Script;
    // The reread copy matches the row, so the same edit now returns Gravado and overwrites A's
    // text.
    EXPECT_EQ(outro->GravaScript(relida.Identidade(), relida.Editavel(), reaplicada), TResultadoGravacao::Gravado);
    EXPECT_EQ(Ordens(), QStringList {"1:de B"});
}

TEST_P(ConcorrenciaTest, EntryPostsCompareEveryColumnTheyWrite)
{
    const TIdentidade id = a->IncluiChangeLog({TTipoChangeLog::Nova, "es", 1, 2}, Quando, "A");
    const TLinhaChangeLog lida = *LeChangeLog(catalogo->Session(), id);
    TChangeLogEditavel modulo = lida.Editavel();
    modulo.Modulo = "Folha";
    modulo.ComentarioPt = "pt";
    // After this post, lida is stale on two columns, Modulo and ComentarioPt. Every case below
    // posts B's edit from that stale copy.
    ASSERT_EQ(a->GravaChangeLog(id, lida.Editavel(), modulo), TResultadoGravacao::Gravado);
    struct TCaso {
        const char* Nome;
        std::function<void(TChangeLogEditavel&)> Muda;
        TResultadoGravacao Esperado;
    } casos[] = {
        {"same column", [](TChangeLogEditavel& e) { e.Modulo = "Geral"; }, TResultadoGravacao::Alterado},
        {"nullable column", [](TChangeLogEditavel& e) { e.ComentarioPt = "outro pt"; }, TResultadoGravacao::Alterado},
        {"other column", [](TChangeLogEditavel& e) { e.Tipo = "C"; }, TResultadoGravacao::Gravado},
        {"nothing changed", [](TChangeLogEditavel&) {}, TResultadoGravacao::Gravado},
    };
    // Same column: Modulo is stale and written, giving Alterado. Nullable column: ComentarioPt was
    // read empty but the row now holds "pt", giving Alterado. Other column: only Tipo is written,
    // and it still matches, giving Gravado. Nothing changed: the stale copy still gives Gravado.
    for (const TCaso& caso : casos) {
        TChangeLogEditavel novo = lida.Editavel();
        caso.Muda(novo);
        EXPECT_EQ(outro->GravaChangeLog(id, lida.Editavel(), novo), caso.Esperado) << caso.Nome;
    }
    // Only the "other column" case reached the row: Tipo became C, while A's Folha and pt survive.
    EXPECT_EQ(
        catalogo->Rows("SELECT CTIPOCHGL, CMODUCHGL, CCOMECHGL FROM SCRCHGL", {"CTIPOCHGL", "CMODUCHGL", "CCOMECHGL"}),
        QStringList {"C:Folha:pt"});
}

TEST_P(ConcorrenciaTest, PostOrDeleteOfARowDeletedByTheOtherWritesNothing)
{
    const TLinhaScript lida = Script("vai sumir");
    // B deletes the row A still shows. Every later write that A makes from lida must find the row
    // gone.
    ASSERT_EQ(outro->ExcluiScript(lida.Identidade(), lida.Editavel()), TResultadoGravacao::Gravado);
    TScriptEditavel editada = lida.Editavel();
    editada.Script = "editado";
    EXPECT_EQ(a->GravaScript(lida.Identidade(), lida.Editavel(), editada), TResultadoGravacao::Excluido);
    EXPECT_EQ(a->ExcluiScript(lida.Identidade(), lida.Editavel()), TResultadoGravacao::Excluido);
    // LeScript gives an empty result for a deleted row, and the body block has no rows left.
    EXPECT_FALSE(LeScript(catalogo->Session(), lida.Identidade()));
    EXPECT_TRUE(Ordens().isEmpty());

    // A file catalogue gives the deleted row's key to the next row inserted: that row is
    // another one all the same.
    const TIdentidade nova
        = outro->IncluiScript({TTipoScript::DML, TBloco::Corpo, "vai sumir", 0, 0}, Quando.addSecs(1), "A");
    if (GetParam() == TDialetoTeste::Sqlite) {
        EXPECT_EQ(nova.RowId, lida.RowId);
    }
    // With the old identity, A's post and delete still return Excluido, even where the new row got
    // the same RowId. The new row keeps its text and order.
    EXPECT_EQ(a->GravaScript(lida.Identidade(), lida.Editavel(), editada), TResultadoGravacao::Excluido);
    EXPECT_EQ(a->ExcluiScript(lida.Identidade(), lida.Editavel()), TResultadoGravacao::Excluido);
    EXPECT_EQ(Ordens(), QStringList {"1:vai sumir"});
}

TEST_P(ConcorrenciaTest, DeleteOfARowChangedSinceItWasReadIsRefused)
{
    const TLinhaScript lida = Script("antes");
    TScriptEditavel editada = lida.Editavel();
    editada.Tarefa = 77;
    // B changes only Tarefa, to 77, so the row no longer matches A's read copy.
    ASSERT_EQ(outro->GravaScript(lida.Identidade(), lida.Editavel(), editada), TResultadoGravacao::Gravado);
    // A delete compares the read copy with the row, Tarefa included. A's stale copy is refused
    // with Alterado, and the row stays.
    EXPECT_EQ(a->ExcluiScript(lida.Identidade(), lida.Editavel()), TResultadoGravacao::Alterado);
    EXPECT_EQ(Ordens(), QStringList {"1:antes"});
    // Passing the values the row now holds as read lets the same delete through.
    EXPECT_EQ(a->ExcluiScript(lida.Identidade(), editada), TResultadoGravacao::Gravado);
    EXPECT_TRUE(Ordens().isEmpty());
}

TEST_P(ConcorrenciaTest, ChangeSetIsSavedIntoItsOwnRowAfterTheOtherSwappedIt)
{
    // The first two inserts get orders 1 and 2, so S3 is at 1 and S6 at 2 before B's move.
    const TLinhaScript s3 = Script("S3");
    const TLinhaScript s6 = Script("S6");
    // B moves S3 after S6: S3 now holds the order A's copy shows for... nobody.
    ASSERT_EQ(outro->OrdenaScript(2, s3.Posicao(), s6.Posicao(), +1), TResultadoOrdem::Movido);
    // A passes S3's identity and the changeSet it read, which is empty. The XML lands in S3's row,
    // now at order 2, and not in the row that holds order 1 after the move.
    EXPECT_EQ(
        a->GravaChangeSet(s3.Identidade(), s3.Liquibase, "<changeSet author=\"A\"/>"), TResultadoGravacao::Gravado);
    EXPECT_EQ(catalogo->Rows("SELECT NORDESCRI, CSCRISCRI, COALESCE(LIQUIBASE_CHANGESET_XML, 'nenhum') X FROM SCRSCRI "
                             "ORDER BY NORDESCRI",
                  {"NORDESCRI", "CSCRISCRI", "X"}),
        (QStringList {"1:S6:nenhum", "2:S3:<changeSet author=\"A\"/>"}));
    // A changeSet someone else saved meanwhile is not written over.
    EXPECT_EQ(outro->GravaChangeSet(s3.Identidade(), s3.Liquibase, "<changeSet author=\"B\"/>"),
        TResultadoGravacao::Alterado);
}

TEST_P(ConcorrenciaTest, SwapOnAStaleListMovesNothing)
{
    // The inserts give x, y and z orders 1, 2 and 3. After B moves y past z, the list is x 1, z 2,
    // y 3.
    const TLinhaScript x = Script("x");
    const TLinhaScript y = Script("y");
    const TLinhaScript z = Script("z");
    ASSERT_EQ(outro->OrdenaScript(2, y.Posicao(), z.Posicao(), +1), TResultadoOrdem::Movido);
    const QStringList depois {"1:x", "2:z", "3:y"};
    ASSERT_EQ(Ordens(), depois);
    struct TCaso {
        const char* Nome;
        TPosicao Atual;
        std::optional<TPosicao> Vizinho;
        int Fator;
    } casos[] = {
        {"the row moved", y.Posicao(), z.Posicao(), +1},
        {"the neighbour moved", x.Posicao(), y.Posicao(), +1},
        {"the stale list shows it last", z.Posicao(), std::nullopt, +1},
        {"a row the list does not show", x.Posicao(), std::nullopt, +1},
    };
    // Each case passes positions from A's list before B's move. Every one returns Desatualizado,
    // and the orders stay exactly as B left them.
    for (const TCaso& caso : casos) {
        EXPECT_EQ(a->OrdenaScript(2, caso.Atual, caso.Vizinho, caso.Fator), TResultadoOrdem::Desatualizado)
            << caso.Nome;
        EXPECT_EQ(Ordens(), depois) << caso.Nome;
    }
    ASSERT_EQ(outro->ExcluiScript(x.Identidade(), x.Editavel()), TResultadoGravacao::Gravado);
    // x is gone, so a swap that names it is Desatualizado, even with z's current position as the
    // neighbour.
    EXPECT_EQ(a->OrdenaScript(2, x.Posicao(), TPosicao {z.Identidade(), 2}, +1), TResultadoOrdem::Desatualizado);
    // With x gone, z at order 2 is the first row of the block. Moving it up with no neighbour is
    // checked as current and returns SemVizinho.
    EXPECT_EQ(a->OrdenaScript(2, TPosicao {z.Identidade(), 2}, std::nullopt, -1), TResultadoOrdem::SemVizinho);
    EXPECT_EQ(
        a->OrdenaScript(2, TPosicao {z.Identidade(), 2}, TPosicao {y.Identidade(), 3}, +1), TResultadoOrdem::Movido);
    EXPECT_EQ(Ordens(), (QStringList {"2:y", "3:z"}));
}

TEST_P(ConcorrenciaTest, EntrySwapChecksItsRowsToo)
{
    // The two entries get orders 1 and 2. B's move up then leaves e2 at 1 and e1 at 2.
    const TLinhaChangeLog e1
        = *LeChangeLog(catalogo->Session(), a->IncluiChangeLog({TTipoChangeLog::Nova, "e1", 0, 0}, Quando, "A"));
    const TLinhaChangeLog e2
        = *LeChangeLog(catalogo->Session(), a->IncluiChangeLog({TTipoChangeLog::Nova, "e2", 0, 0}, Quando, "A"));
    ASSERT_EQ(outro->OrdenaCL(e2.Posicao(), e1.Posicao(), -1), TResultadoOrdem::Movido);
    // A's positions still show e1 at 1 and e2 at 2, so its move returns Desatualizado and nothing
    // is swapped again.
    EXPECT_EQ(a->OrdenaCL(e1.Posicao(), e2.Posicao(), +1), TResultadoOrdem::Desatualizado);
    EXPECT_EQ(catalogo->Rows("SELECT NORDECHGL, CCMESCHGL FROM SCRCHGL ORDER BY NORDECHGL", {"NORDECHGL", "CCMESCHGL"}),
        (QStringList {"1:e2", "2:e1"}));
}

// A client holding the version (a long merge, a stalled transaction) makes the other wait a
// bounded time, then tell the version is busy, with nothing written.
TEST_P(ConcorrenciaTest, ALockHeldByTheOtherClientIsWaitedForABoundedTime)
{
    const TLinhaScript lida = Script("texto");
    TCatalogueSession c;
    c.LogonDatabase = catalogo->LogonDatabase();
    // The 300 ms lock wait is set before LogOn. Each write below then gives up after a short wait
    // instead of blocking the test.
    c.EsperaBloqueioMs = 300;
    c.LogOn();
    TManutencaoArtefatos terceiro(c, "PROJ", "1.0.0");
    // These updates set columns to their own values inside B's open transaction. They change no
    // data, but they hold the version, script and project rows until Commit.
    b.StartTransaction();
    b.Execute("UPDATE SCRVERS SET CSITUVERS = CSITUVERS");
    b.Execute("UPDATE SCRSCRI SET TAREFA = TAREFA");
    b.Execute("UPDATE SCRPROJ SET CSITUPROJ = CSITUPROJ");
    TScriptEditavel editada = lida.Editavel();
    editada.Script = "novo";
    const std::function<void()> escritas[] = {
        [&] { terceiro.GravaScript(lida.Identidade(), lida.Editavel(), editada); },
        [&] {
            terceiro.IncluiScript({TTipoScript::DML, TBloco::Corpo, "mais um", 0, 0}, Quando, "C");
        },
        [&] { terceiro.OrdenaScript(2, lida.Posicao(), std::nullopt, +1); },
        [&] { TVersoes(c).ApagaECria("PROJ", "1.0.0"); },
    };
    // Each write must throw ECatalogueBusy with the version's message. If it returns, the failure
    // is recorded. Any other exception leaves the loop, and gtest reports the test as failed.
    for (const auto& escrita : escritas) {
        try {
            escrita();
            ADD_FAILURE() << "wrote past the other client's lock";
        } catch (const ECatalogueBusy& e) {
            EXPECT_TRUE(e.Message().startsWith("A versão 1.0.0 do projeto PROJ está ocupada por outro usuário"))
                << e.Message().toStdString();
        }
    }
    try {
        // A project write meets B's lock on the project row and reports the project, not the
        // version, as busy.
        TVersoes(c).GravaProjeto({"PROJ", "outra descrição"}, false, {});
        ADD_FAILURE() << "wrote past the other client's lock";
    } catch (const ECatalogueBusy& e) {
        EXPECT_TRUE(e.Message().startsWith("O projeto PROJ está ocupado por outro usuário"))
            << e.Message().toStdString();
    }
    b.Commit();
    // Commit released B's locks, and none of C's writes got through, so the read copy still
    // matches and the same post returns Gravado.
    EXPECT_EQ(terceiro.GravaScript(lida.Identidade(), lida.Editavel(), editada), TResultadoGravacao::Gravado);
    EXPECT_EQ(Ordens(), QStringList {"1:novo"});
}

TEST_P(ConcorrenciaTest, EachClientLearnsOfTheOthersChangesNotOfItsOwn)
{
    // The watcher listens on A's session, and every Alterado signal is appended to vistas.
    TVigiaAlteracoes vigia(catalogo->Session());
    QList<TAlteracao> vistas;
    QObject::connect(&vigia, &TVigiaAlteracoes::Alterado, [&](const QList<TAlteracao>& A) { vistas += A; });
    // Polls Confere through Espera until at least one notice has been collected.
    const auto chegam = [&] {
        return Espera([&] {
            vigia.Confere();
            return !vistas.isEmpty();
        });
    };

    // Its own changes come first: a server delivers the notices in commit order.
    Script("de A");
    // Version 3.0.0 is created by A. A version change of A's own must not be reported either.
    TVersoes(catalogo->Session()).GravaVersao({"PROJ", "3.0.0"}, true, std::nullopt);
    vigia.Confere();
    EXPECT_TRUE(vistas.isEmpty()) << "its own change";

    // B's insert should be the first notice A's watcher reports.
    outro->IncluiScript({TTipoScript::DML, TBloco::Corpo, "de B", 0, 0}, Quando, "B");
    ASSERT_TRUE(chegam());
    // A file tells only that something changed; a server tells what.
    const bool arquivo = GetParam() == TDialetoTeste::Sqlite;
    // On a file catalogue the notice is an empty TAlteracao, which the checks below show affecting
    // every version and PROJ's versions. On a server the notice names PROJ and 1.0.0.
    const TAlteracao esperada = arquivo ? TAlteracao {} : TAlteracao {TAlteracao::Artefatos, "PROJ", "1.0.0"};
    EXPECT_EQ(vistas, QList<TAlteracao> {esperada});
    // The lowercase "proj" still matches on both dialects.
    EXPECT_TRUE(vistas[0].AfetaArtefatos("proj", "1.0.0"));
    EXPECT_EQ(vistas[0].AfetaArtefatos("PROJ", "2.0.0"), arquivo);
    EXPECT_EQ(vistas[0].AfetaVersoes("PROJ"), arquivo);

    vistas.clear();
    // B creating version 2.0.0 must reach A as a change to PROJ's versions.
    TVersoes(b).GravaVersao({"PROJ", "2.0.0"}, true, std::nullopt);
    ASSERT_TRUE(chegam());
    EXPECT_TRUE(vistas[0].AfetaVersoes("PROJ"));
    EXPECT_TRUE(vigia.Conectado());
}

// A server notice arrives by itself, without any action of the client.
TEST(AvisosTest, ANoticeReachesTheWatcherWithoutBeingAskedFor)
{
    // Runs only on the server dialect.
    PULA_SEM_SERVIDOR(TDialetoTeste::Postgres);
    TTestCatalogue catalogo(TDialetoTeste::Postgres);
    catalogo.AddProject("PROJ");
    TCatalogueSession outra;
    outra.LogonDatabase = catalogo.LogonDatabase();
    outra.LogOn();
    TVigiaAlteracoes vigia(catalogo.Session());
    QList<TAlteracao> vistas;
    QObject::connect(&vigia, &TVigiaAlteracoes::Alterado, [&](const QList<TAlteracao>& A) { vistas += A; });
    // Many changes in a burst are reported together.
    for (int i = 0; i < 5; ++i)
        AvisaAlteracao(outra, {TAlteracao::Artefatos, "PROJ", "1.0.0"});
    AvisaAlteracao(outra, {TAlteracao::Projetos, {}, {}});
    // The watcher is never asked with Confere here, so the two notices can reach vistas only
    // through the event loop that Espera runs.
    ASSERT_TRUE(Espera([&] { return vistas.size() == 2; }));
    // Five identical Artefatos notices arrive as a single entry, followed by the Projetos one.
    EXPECT_EQ(vistas, (QList<TAlteracao> {{TAlteracao::Artefatos, "PROJ", "1.0.0"}, {TAlteracao::Projetos, {}, {}}}));
}

// The server goes away and comes back: the loss is told, a write in between fails, and the
// next action connects again and tells that the connection is back.
TEST(AvisosTest, AServerStoppedAndStartedIsConnectedAgainByTheNextAction)
{
    PULA_SEM_SERVIDOR(TDialetoTeste::Postgres);
    TServidorProprio servidor;
    TCatalogueSession sessao;
    sessao.LogonDatabase = servidor.Uri();
    // Builds a fresh catalogue on this test's own server, with project PROJ and version 1.0.0,
    // before the maintainer and watcher are made over the session.
    sessao.CriaCatalogo();
    TVersoes(sessao).GravaProjeto({"PROJ"}, true, {});
    TVersoes(sessao).GravaVersao({"PROJ", "1.0.0"}, true, std::nullopt);
    TManutencaoArtefatos manutencao(sessao, "PROJ", "1.0.0");
    TVigiaAlteracoes vigia(sessao);
    QList<bool> estados;
    QList<TAlteracao> vistas;
    QObject::connect(&vigia, &TVigiaAlteracoes::ConexaoMudou, [&](bool AConectado) { estados << AConectado; });
    QObject::connect(&vigia, &TVigiaAlteracoes::Alterado, [&](const QList<TAlteracao>& A) { vistas += A; });

    servidor.Para();
    // Only events are processed while waiting; no write or Confere is made. The watcher has to
    // notice the stop by itself and emit ConexaoMudou(false) exactly once.
    ASSERT_TRUE(Espera([&] { return !vigia.Conectado(); })) << "the loss is seen without an action";
    EXPECT_EQ(estados, QList<bool> {false});
    // A write while the server is down throws ECatalogueError, whose message says the connection
    // was lost.
    try {
        manutencao.IncluiScript({TTipoScript::DML, TBloco::Corpo, "perdido", 0, 0}, Quando, "A");
        FAIL() << "wrote without a server";
    } catch (const ECatalogueError& e) {
        EXPECT_TRUE(e.Message().contains("conexão perdida com o servidor de catálogo")) << e.Message().toStdString();
    }
    // While the server is still down, Confere does not reconnect.
    vigia.Confere();
    EXPECT_FALSE(vigia.Conectado());

    servidor.Retoma();
    vigia.Confere();
    // Lets any queued events run before the connection state and the signals are checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(vigia.Conectado());
    EXPECT_EQ(estados, (QList<bool> {false, true}));
    // Notices sent while disconnected are lost. Reconnecting therefore reports a single empty
    // TAlteracao, which tells listeners to reload everything.
    EXPECT_EQ(vistas, QList<TAlteracao> {TAlteracao {}}) << "what was told meanwhile is lost: reload everything";
    manutencao.IncluiScript({TTipoScript::DML, TBloco::Corpo, "depois", 0, 0}, Quando, "A");
    // The body block holds only "depois", because the insert attempted while the server was down
    // left no row.
    TCatalogueQuery scripts(sessao, "scripts", "SELECT CSCRISCRI FROM SCRSCRI WHERE CIDBLOC = 2");
    scripts.Open();
    EXPECT_EQ(scripts.FieldAsString("CSCRISCRI"), "depois");
}

} // namespace
