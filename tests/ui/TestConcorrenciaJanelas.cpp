// The desktop beside another client of its catalogue: the other's changes show in the open
// window and the selectors, a stale write asks before it goes over anything, and text being
// typed survives a failed post and a server that went away.
#include "JanelasSupport.h"

#include "catalogue/UArtefatosLinhas.h"
#include "catalogue/UVersoes.h"
#include "ui/UArtefatoScriptChangeSet.h"
#include "ui/UArtefatosModelos.h"
#include "ui/UGradeArtefatos.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Timestamp passed with the other client's insertion in the first test; no assertion reads it
// back.
const QDateTime Quando(QDate(2025, 4, 7), QTime(9, 30, 15));

// A desktop logged on to a catalogue of the given dialect, and the other client: the test
// catalogue's own session.
class JanelasConcorrentes : public testing::TestWithParam<TDialetoTeste> {
protected:
    // Builds a catalogue holding project PROJ, version 2.0, two block-2 scripts at orders 1 and 2
    // and one change log, then opens the desktop on it. Script 1 and the change log use CRLF line
    // ends and script 2 uses LF, which TheMemoKeepsCrLfLineEnds relies on. The orders 1 and 2 are
    // what Celula, Linha and OutroEdita look rows up by.
    void SetUp() override
    {
        PULA_SEM_SERVIDOR(GetParam());
        catalogo = std::make_unique<TTestCatalogue>(GetParam());
        catalogo->AddProject("PROJ");
        catalogo->AddVersion("PROJ", "2.0");
        catalogo->AddScript("PROJ", "2.0", 2, 1, 1, "update a;\r\n/", {{"ATENDIMENTO", 10}});
        catalogo->AddScript("PROJ", "2.0", 2, 1, 2, "update b;\n/", {{"ATENDIMENTO", 20}});
        catalogo->AddChangeLog("PROJ", "2.0", 1, "N", {}, "linha 1\r\nlinha 2");
        Abre(catalogo->LogonDatabase());
    }
    // Destroying the desktop here, ahead of the fixture's members, ends it while the catalogue and
    // temporary folder it was opened on still exist. The executable folder and the queued dialog
    // answers are then reset so the next test starts from neither.
    void TearDown() override
    {
        main.reset();
        SetExecutableFolder({});
        UDialogos::LimpaPedidos();
    }

    // Points the desktop at ALogonDatabase through an ini in the temporary executable folder, then
    // shows the main form, selects PROJ and 2.0 and opens the artifacts window. The window must
    // come after both selections, since it opens on the chosen project and version.
    void Abre(const QString& ALogonDatabase)
    {
        UDialogos::LimpaPedidos();
        // Both settings stores are emptied so state saved by an earlier run cannot change what the
        // form opens on.
        QSettings(QStringLiteral("Halvorn S.R.L"), QStringLiteral("Brimlow")).clear();
        QSettings(QStringLiteral("Halvorn S.R.L"), QStringLiteral("Tessmar")).clear();
        SetExecutableFolder(exeDir.path());
        WriteFile(exeDir.filePath("Brimlow.ini"), ("[SESSAO]\nLogonDatabase=" + ALogonDatabase + "\n").toUtf8());
        main = std::make_unique<TFMain>();
        ASSERT_TRUE(main->FormShow());
        main->resize(1200, 800);
        main->show();
        main->findChild<TLookupCombo*>("comboProjeto")->SetValor(QStringLiteral("PROJ"));
        main->findChild<TLookupCombo*>("comboVersoes")->SetValor(QStringLiteral("2.0"));
        // Opening the artifacts view makes it the active form, which is why FormAtivo right after
        // yields the window under test.
        main->findChild<QToolButton*>("btnVisualizarArtefatos")->click();
        janela = main->FormAtivo();
        ASSERT_NE(janela, nullptr);
    }

    // What a person does before anything: a click (the catalogue file is looked at then).
    void Clique() { QTest::mouseClick(main->findChild<QLabel*>("painelConexao"), Qt::LeftButton); }

    // The scripts the grid shows, "order:text" in order.
    QStringList Grade() const
    {
        QStringList linhas;
        // Script is the raw stored text, line ends included, so an expectation such as "2:update
        // b;\n/" compares byte for byte.
        for (const TLinhaScript& linha : janela->Scripts()->Linhas())
            linhas << QStringLiteral("%1:%2").arg(linha.Ordem).arg(linha.Script);
        return linhas;
    }
    // Looks the row up among block-2 rows by order and maps its RowId to a model index. It returns
    // an empty index when no such row is shown, for example after the other client deleted it and
    // the list was reloaded.
    QModelIndex Celula(int AOrdem, int AColuna) const
    {
        for (const TLinhaScript& linha : janela->Scripts()->Linhas())
            if (linha.Bloco == 2 && linha.Ordem == AOrdem)
                return janela->Scripts()->IndexDe(linha.RowId, AColuna);
        return {};
    }
    // Dereferences without a check, so callers pass only orders the grid still shows.
    const TLinhaScript& Linha(int AOrdem) const { return *janela->Scripts()->Linha(Celula(AOrdem, 0)); }
    // Reads through the catalogue's own session, not the desktop, so it shows what is really
    // stored. AColuna may be any SQL expression, aliased V, as with ATENDIMENTO || '/' || TAREFA.
    // Each entry is "order:value" in order.
    QStringList Armazenado(const QString& AColuna)
    {
        return catalogo->Rows("SELECT NORDESCRI, " + AColuna + " V FROM SCRSCRI WHERE CIDBLOC = 2 ORDER BY NORDESCRI",
            {"NORDESCRI", "V"});
    }
    // A maintenance object on the catalogue's own session, for PROJ and 2.0: the other client's
    // writes.
    TManutencaoArtefatos Outro() { return TManutencaoArtefatos(catalogo->Session(), "PROJ", "2.0"); }
    // The other client's edit of a row of the grid, made on what the grid shows of it.
    void OutroEdita(int AOrdem, const std::function<void(TScriptEditavel&)>& AMuda)
    {
        const TLinhaScript linha = *LeScript(catalogo->Session(), Linha(AOrdem).Identidade());
        TScriptEditavel novo = linha.Editavel();
        AMuda(novo);
        ASSERT_EQ(Outro().GravaScript(linha.Identidade(), linha.Editavel(), novo), TResultadoGravacao::Gravado);
    }
    // A file catalogue sends no notice, so the tests click to make the desktop look at the file.
    bool Arquivo() const { return GetParam() == TDialetoTeste::Sqlite; }

    QTemporaryDir exeDir;
    std::unique_ptr<TTestCatalogue> catalogo;
    std::unique_ptr<TFMain> main;
    // Owned by main; set by Abre and left dangling once main is reset.
    TFArtefatos* janela = nullptr;
};

// Each test of the suite runs once for every dialect in DialetosTeste.
INSTANTIATE_TEST_SUITE_P(Dialetos, JanelasConcorrentes, testing::ValuesIn(DialetosTeste), NomeDialeto);

// The other's changes reach the open window: a server's notice by itself, a file's before
// the next click. The cell being edited stays in edit with its text; the list is read
// again once it is posted, on the same row.
TEST_P(JanelasConcorrentes, OthersChangesShowWithoutLosingTheCellInEdit)
{
    TGradeArtefatos* grade = janela->GridScripts();
    const QModelIndex celula = Celula(1, TScriptsModel::ColScript);
    // The cell is put in edit and typed into but not posted, so the other's change arrives while
    // the editor is open.
    grade->EditaCelula(celula);
    auto* memo = qobject_cast<QPlainTextEdit*>(grade->Delegate()->Editor());
    ASSERT_NE(memo, nullptr);
    memo->setPlainText("meu texto");

    QSignalSpy avisos(main->Vigia(), &TVigiaAlteracoes::Alterado);
    // With the two existing scripts it ends up at order 3, as the expected list shows.
    Outro().IncluiScript({TTipoScript::DML, TBloco::Corpo, "do outro", 0, 0}, Quando, "OUTRO");
    if (Arquivo())
        Clique();
    // Up to 20 seconds for the watcher's notice; on a server it arrives by itself, on a file only
    // after the click.
    QTRY_VERIFY_WITH_TIMEOUT(avisos.count() > 0, 20000);
    // Gives the window time to act on the notice, so a reload under the editor would show in the
    // checks below.
    QTest::qWait(400);
    ASSERT_TRUE(grade->Editando()) << "the cell stays in edit";
    EXPECT_EQ(memo->toPlainText(), "meu texto");
    // Still two rows: the reload waits while a cell is in edit.
    EXPECT_EQ(Grade().size(), 2) << "not read again under the editor";

    // Ctrl+Return posts the memo; the deferred reread follows, bringing in the other's script
    // beside the posted text.
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(Grade(), (QStringList {"1:meu texto", "2:update b;\n/", "3:do outro"}), 5000);
    EXPECT_EQ(Armazenado("CSCRISCRI"), (QStringList {"1:meu texto", "2:update b;\n/", "3:do outro"}));
    // Celula is looked up again after the reload, so this checks the current cell followed the
    // same RowId.
    EXPECT_EQ(grade->Atual(), Celula(1, TScriptsModel::ColScript)) << "the same row and cell";
}

// A version made by a build job appears in the selector; the selection stays.
TEST_P(JanelasConcorrentes, ANewVersionAppearsInTheSelector)
{
    TLookupCombo* versoes = main->findChild<TLookupCombo*>("comboVersoes");
    // A single version at first; the one the build job makes is listed first, at row 0, while the
    // chosen value stays 2.0.
    ASSERT_EQ(versoes->Linhas(), 1);
    TVersoes(catalogo->Session()).CriaVersao({"PROJ", "2.1"});
    if (Arquivo())
        Clique();
    QTRY_COMPARE_WITH_TIMEOUT(versoes->Linhas(), 2, 20000);
    EXPECT_EQ(versoes->ChaveDaLinha(0), "2.1");
    EXPECT_EQ(versoes->Valor(), std::optional<QVariant>(QStringLiteral("2.0")));
    EXPECT_EQ(versoes->currentText(), "2.0");
}

// Line ends stay as stored through the memo editor.
TEST_P(JanelasConcorrentes, TheMemoKeepsCrLfLineEnds)
{
    TGradeArtefatos* grade = janela->GridScripts();
    const QModelIndex celula = Celula(1, TScriptsModel::ColScript);
    grade->EditaCelula(celula);
    auto* memo = qobject_cast<QPlainTextEdit*>(grade->Delegate()->Editor());
    ASSERT_NE(memo, nullptr);
    // Posting the text unchanged must write nothing, which the still disabled undo action shows.
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(janela->findChild<QAction*>("desfazer")->isEnabled()) << "an unchanged text is not posted";
    // Posting closed the editor, so it is opened and fetched again.
    grade->EditaCelula(celula);
    memo = qobject_cast<QPlainTextEdit*>(grade->Delegate()->Editor());
    memo->moveCursor(QTextCursor::End);
    // Typed with an LF, but the stored text used CRLF, so "update a;\r\n/" becomes "update
    // a;\r\n/\r\n-- fim".
    memo->insertPlainText("\n-- fim");
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Armazenado("CSCRISCRI").value(0), "1:update a;\r\n/\r\n-- fim");

    janela->PosicionaTabCL();
    TGradeArtefatos* entradas = janela->GridChangeLogs();
    const QModelIndex comentario = janela->ChangeLogs()->index(0, TChangeLogsModel::ColComentario);
    entradas->EditaCelula(comentario);
    memo = qobject_cast<QPlainTextEdit*>(entradas->Delegate()->Editor());
    ASSERT_NE(memo, nullptr);
    // Likewise the comment was stored with CRLF, so the three LF lines are stored with CRLF
    // between them.
    memo->setPlainText("linha 1\nlinha 2\nlinha 3");
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(
        catalogo->Rows("SELECT CCMESCHGL FROM SCRCHGL", {"CCMESCHGL"}), QStringList {"linha 1\r\nlinha 2\r\nlinha 3"});
}

// The desktop on a catalogue file, where nothing tells it of the other's change until it
// writes: each stale write writes nothing over it.
class JanelaDesatualizada : public JanelasConcorrentes { };
// Only SQLite, whose file catalogue gives the desktop no notice of the other's changes.
INSTANTIATE_TEST_SUITE_P(Arquivo, JanelaDesatualizada, testing::Values(TDialetoTeste::Sqlite), NomeDialeto);

TEST_P(JanelaDesatualizada, AStalePostOfTheSameCellAsksToReapplyOrKeep)
{
    TScriptsModel* scripts = janela->Scripts();
    struct TCaso {
        QMessageBox::StandardButton Resposta;
        const char* Esperado;
    } casos[] = {{QMessageBox::No, "1:do outro 1"}, {QMessageBox::Yes, "1:meu 2"}};
    int vez = 0;
    for (const TCaso& caso : casos) {
        ++vez;
        // Cleared each pass so exactly one question is counted per stale post.
        UDialogos::LimpaPedidos();
        OutroEdita(1, [&](TScriptEditavel& e) { e.Script = QStringLiteral("do outro %1").arg(vez); });
        UDialogos::SetNextAnswer(int(caso.Resposta));
        // setData reports false in both cases, even when the answer Yes writes the desktop's text
        // in the end.
        EXPECT_FALSE(scripts->setData(Celula(1, TScriptsModel::ColScript), QStringLiteral("meu %1").arg(vez)));
        QTRY_COMPARE(UDialogos::Pedidos().size(), 1);
        EXPECT_TRUE(UDialogos::Pedidos()[0].Texto.startsWith(
            "O registro foi alterado (ou excluído) por outro usuário.\n\nO registro foi recarregado"));
        EXPECT_EQ(Armazenado("CSCRISCRI").value(0), caso.Esperado);
        EXPECT_EQ(Grade().value(0), caso.Esperado) << "the grid shows what is stored";
    }
    // A stale post of another cell goes in beside the other's change.
    OutroEdita(1, [](TScriptEditavel& e) { e.Atendimento = 9001; });
    UDialogos::LimpaPedidos();
    EXPECT_TRUE(scripts->setData(Celula(1, TScriptsModel::ColDemanda), 5));
    EXPECT_EQ(Armazenado("ATENDIMENTO || '/' || TAREFA").value(0), "1:9001/5");
    EXPECT_EQ(Linha(1).Atendimento.toInt(), 9001) << "the other's change shows";
    EXPECT_TRUE(UDialogos::Pedidos().isEmpty());
}

TEST_P(JanelaDesatualizada, APostOrDeleteOfARowTheOtherDeletedIsToldAndTheListReloaded)
{
    const TLinhaScript linha = Linha(1);
    // The other deletes row 1, so the desktop's post below finds no row.
    ASSERT_EQ(Outro().ExcluiScript(linha.Identidade(), linha.Editavel()), TResultadoGravacao::Gravado);
    EXPECT_FALSE(janela->Scripts()->setData(Celula(1, TScriptsModel::ColScript), "meu"));
    QTRY_COMPARE(UDialogos::Pedidos().size(), 1);
    EXPECT_TRUE(UDialogos::Pedidos()[0].Texto.endsWith("O script não existe mais; a lista foi recarregada."));
    // After the reload only order 2 remains.
    EXPECT_EQ(Grade(), QStringList {"2:update b;\n/"});

    // The other changes the row left; deleting it from the stale list deletes nothing.
    OutroEdita(2, [](TScriptEditavel& e) { e.Tarefa = 3; });
    UDialogos::LimpaPedidos();
    janela->GridScripts()->SetAtual(Celula(2, TScriptsModel::ColId));
    // Yes answers the delete confirmation, the first of the two dialogs counted below; the second
    // tells that nothing was deleted.
    UDialogos::SetNextAnswer(int(QMessageBox::Yes));
    main->findChild<QToolButton*>("btnScript_Excluir")->click();
    ASSERT_EQ(UDialogos::Pedidos().size(), 2);
    EXPECT_TRUE(UDialogos::Pedidos()[1].Texto.endsWith("A lista foi recarregada; nada foi excluído."));
    // The other's TAREFA of 3 is still stored, so the row survived.
    EXPECT_EQ(Armazenado("TAREFA"), QStringList {"2:3"});
}

TEST_P(JanelaDesatualizada, AStaleSwapReloadsAndMovesNothing)
{
    const TLinhaScript a = Linha(1);
    const TLinhaScript b = Linha(2);
    // The other moves script a one place down, swapping it with b, so a is now at order 2.
    ASSERT_EQ(Outro().OrdenaScript(2, a.Posicao(), b.Posicao(), +1), TResultadoOrdem::Movido);
    janela->GridScripts()->SetAtual(Celula(1, TScriptsModel::ColId));
    // The desktop still shows a at order 1 and asks to move it down; it reloads and moves nothing,
    // leaving the other's order.
    main->findChild<QToolButton*>("btnScript_OrdemDepois")->click();
    ASSERT_EQ(UDialogos::Pedidos().size(), 1);
    EXPECT_TRUE(UDialogos::Pedidos()[0].Texto.endsWith("A lista foi recarregada; nada foi movido."));
    EXPECT_EQ(Armazenado("CSCRISCRI"), (QStringList {"1:update b;\n/", "2:update a;\r\n/"}));
    EXPECT_EQ(Grade(), (QStringList {"1:update b;\n/", "2:update a;\r\n/"}));
    // The selection follows a's RowId to its new place at order 2.
    EXPECT_EQ(janela->Scripts()->Linha(janela->GridScripts()->Atual())->RowId, a.RowId)
        << "the row selected stays selected";
}

TEST_P(JanelaDesatualizada, TheChangeSetEditorSavesIntoItsRowOnlyOverWhatItRead)
{
    const TLinhaScript a = Linha(1);
    // The other writes a changeSet into row 1 from an empty one, so the desktop's copy is stale.
    ASSERT_EQ(Outro().GravaChangeSet(a.Identidade(), {}, "<changeSet author=\"OUTRO\"/>"), TResultadoGravacao::Gravado);
    // Queues two answers in order: first for the editor dialog, played by a callback that shows
    // it, clicks Gravar and returns its result; then for the conflict question that saving raises.
    // Pedidos()[0] is therefore the editor and Pedidos()[1] the question.
    const auto salva = [&](QMessageBox::StandardButton AResposta) {
        UDialogos::LimpaPedidos();
        janela->GridScripts()->SetAtual(Celula(1, TScriptsModel::ColId));
        UDialogos::SetNextAnswer([](const UDialogos::TPedido& APedido) -> QVariant {
            auto* editor = qobject_cast<TFArtefatoScriptChangeSet*>(APedido.Dialogo);
            editor->show();
            editor->findChild<QPushButton*>("btnGravar")->click();
            return editor->result();
        });
        UDialogos::SetNextAnswer(int(AResposta));
        janela->ShowChangeSet();
    };
    salva(QMessageBox::No);
    EXPECT_EQ(Armazenado("LIQUIBASE_CHANGESET_XML").value(0), "1:<changeSet author=\"OUTRO\"/>");
    // Answering No also reloads, so the grid, and the editor opened next, now hold the other's
    // "OUTRO" changeSet.
    EXPECT_EQ(Linha(1).Liquibase, "<changeSet author=\"OUTRO\"/>") << "the grid shows the other's";
    ASSERT_EQ(UDialogos::Pedidos().size(), 2);
    EXPECT_TRUE(UDialogos::Pedidos()[1].Texto.startsWith("O registro foi alterado (ou excluído) por outro usuário"));

    ASSERT_EQ(Outro().GravaChangeSet(a.Identidade(), "<changeSet author=\"OUTRO\"/>", "<changeSet author=\"OUTRO2\"/>"),
        TResultadoGravacao::Gravado);
    // The other has moved the row on to OUTRO2; answering Yes writes the editor's text, read as
    // OUTRO, over it.
    salva(QMessageBox::Yes);
    // The closing quote after OUTRO rules out OUTRO2; only the start is compared.
    EXPECT_TRUE(Armazenado("LIQUIBASE_CHANGESET_XML").value(0).startsWith("1:<changeSet author=\"OUTRO\""))
        << "the editor's own changeSet, written over the other's";
    // Row 2 stays empty: the editor writes only into the current row.
    EXPECT_EQ(Armazenado("LIQUIBASE_CHANGESET_XML").value(1), "2:");
}

// A post the catalogue refuses leaves what was typed in the cell's editor.
TEST_P(JanelaDesatualizada, AFailedPostKeepsTheTextBeingTyped)
{
    // A SQLite trigger that aborts every update of SCRSCRI with its own message, so the catalogue
    // refuses the post.
    catalogo->Session().Execute(
        "CREATE TRIGGER RECUSA BEFORE UPDATE ON SCRSCRI BEGIN SELECT RAISE(ABORT, 'recusado pelo teste'); END");
    TGradeArtefatos* grade = janela->GridScripts();
    const QModelIndex celula = Celula(2, TScriptsModel::ColScript);
    grade->EditaCelula(celula);
    auto* memo = qobject_cast<QPlainTextEdit*>(grade->Delegate()->Editor());
    ASSERT_NE(memo, nullptr);
    memo->setPlainText("um texto longo digitado");
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(grade->Editando());
    ASSERT_EQ(UDialogos::Pedidos().size(), 1);
    EXPECT_TRUE(UDialogos::Pedidos()[0].Texto.contains("recusado pelo teste"));
    // Fetched again, in case the editor shown after the failure is not the widget typed into.
    memo = qobject_cast<QPlainTextEdit*>(grade->Delegate()->Editor());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), "um texto longo digitado");
    EXPECT_EQ(grade->Atual(), Celula(2, TScriptsModel::ColScript));

    // With the trigger gone, the same Ctrl+Return stores the kept text at order 2, the second
    // entry.
    catalogo->Session().Execute("DROP TRIGGER RECUSA");
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Armazenado("CSCRISCRI").value(1), "2:um texto longo digitado");
}

// The server goes away under an open desktop and comes back: the status bar tells both, the
// text typed meanwhile waits in its cell, and the next action connects again.
TEST(JanelaServidor, AServerStoppedAndStartedIsToldAndTheTypedTextWaits)
{
    PULA_SEM_SERVIDOR(TDialetoTeste::Postgres);
    // A server of the test's own that can be stopped and started while the desktop stays open.
    TServidorProprio servidor;
    {
        TCatalogueSession criacao;
        criacao.LogonDatabase = servidor.Uri();
        criacao.CriaCatalogo();
        TVersoes(criacao).GravaProjeto({"PROJ"}, true, {});
        TVersoes(criacao).CriaVersao({"PROJ", "2.0"});
    }
    QTemporaryDir exeDir;
    UDialogos::LimpaPedidos();
    SetExecutableFolder(exeDir.path());
    WriteFile(exeDir.filePath("Brimlow.ini"), ("[SESSAO]\nLogonDatabase=" + servidor.Uri() + "\n").toUtf8());
    auto main = std::make_unique<TFMain>();
    ASSERT_TRUE(main->FormShow());
    main->show();
    main->findChild<QToolButton*>("btnVisualizarArtefatos")->click();
    TFArtefatos* janela = main->FormAtivo();
    ASSERT_NE(janela, nullptr);
    auto* painel = main->findChild<QLabel*>("painelConexao");

    servidor.Para();
    QTRY_VERIFY_WITH_TIMEOUT(painel->text().startsWith("Conexão perdida com o catálogo"), 20000);
    TGradeArtefatos* grade = janela->GridScripts();
    // The first script of the first group, which the final query reads as block 1, order 1.
    const QModelIndex celula = janela->Scripts()->index(0, TScriptsModel::ColScript, janela->Scripts()->index(0, 0));
    grade->EditaCelula(celula);
    auto* memo = qobject_cast<QPlainTextEdit*>(grade->Delegate()->Editor());
    ASSERT_NE(memo, nullptr);
    memo->setPlainText("digitado sem servidor");
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    // The failed post reopens the cell in edit rather than dropping what was typed.
    QTRY_VERIFY(grade->Editando());
    ASSERT_FALSE(UDialogos::Pedidos().isEmpty());
    EXPECT_TRUE(UDialogos::Pedidos().last().Texto.contains("conexão perdida com o servidor de catálogo"));
    memo = qobject_cast<QPlainTextEdit*>(grade->Delegate()->Editor());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), "digitado sem servidor");

    servidor.Retoma();
    // After the restart the next action, this post, connects again and stores the text, closing
    // the editor.
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(painel->text().contains("(conexão restabelecida às "));
    EXPECT_FALSE(grade->Editando());
    // A separate session, so the check reads what the server holds and not what the desktop keeps.
    TCatalogueSession leitura;
    leitura.LogonDatabase = servidor.Uri();
    leitura.LogOn();
    TCatalogueQuery query(leitura, "inicio", "SELECT CSCRISCRI FROM SCRSCRI WHERE CIDBLOC = 1 AND NORDESCRI = 1");
    query.Open();
    EXPECT_EQ(query.FieldAsString("CSCRISCRI"), "digitado sem servidor");
    // Cleanup done by hand, as this test has no fixture TearDown.
    main.reset();
    SetExecutableFolder({});
    UDialogos::LimpaPedidos();
}

} // namespace
