// The desktop as it is used all day: the keyboard in the grids, deleting and undoing, the
// Portuguese change-log text, what generation reports, the ribbon at common widths.
#include "JanelasSupport.h"

#include "ui/UArtefatosModelos.h"
#include "ui/UGradeArtefatos.h"
#include "ui/UKeyTips.h"
#include "ui/URibbonCompacto.h"
#include "ui/UWindowMode.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

namespace {

// Drives the main window and its version artifacts window the way a user would. It covers Tab
// order and posting in the scripts grid, one level of undo against the catalogue, deleting and
// which row becomes current afterwards, and the Portuguese comment column in generated notes. It
// also covers read-only viewing, filtered group counts, generation reports, ribbon and column
// widths, the windows menu, key tips, header sorting, keyboard state panels and Qt translations.
// The fixture adds project PROJ with versions 0.9 (added with the extra argument "F", which the
// tests expect to open read-only) and 2.0, holding five scripts and two change-log entries.
// Celula, Atual and Linha let the tests name scripts by block and order and read their stored
// columns.
class UsoDiarioTest : public JanelaFixture {
protected:
    UsoDiarioTest()
    {
        catalogo.AddProject("PROJ");
        catalogo.AddVersion("PROJ", "0.9", {}, "F");
        catalogo.AddVersion("PROJ", "2.0");
        catalogo.AddScript("PROJ", "0.9", 2, 1, 1, "select 1\n  from dual;\n/");
        catalogo.AddScript("PROJ", "2.0", 1, 1, 1, "-- verifica a versão");
        // The three block-2 scripts of 2.0 have ATENDIMENTO values 30, 10 and 20 at orders 1, 2
        // and 4. The sorting test depends on these values.
        catalogo.AddScript("PROJ", "2.0", 2, 1, 1, "update a;\n/", {{"ATENDIMENTO", 30}, {"TAREFA", 5}});
        catalogo.AddScript("PROJ", "2.0", 2, 1, 2, "update b;\n/", {{"ATENDIMENTO", 10}, {"TAREFA", 6}});
        catalogo.AddScript("PROJ", "2.0", 2, 1, 4, "update c;\n/", {{"ATENDIMENTO", 20}, {"TAREFA", 7}});
        // The block-3 script names a package file, which the generation test supplies from a local
        // repository.
        catalogo.AddScript("PROJ", "2.0", 3, 4, 1, "pkg_vendas.pck");
        catalogo.AddChangeLog("PROJ", "2.0", 1, "N", {}, "primeira");
        catalogo.AddChangeLog("PROJ", "2.0", 2, "M", "segunda pt", "segunda");
    }

    // The script of the given block and order in the grid.
    QModelIndex Celula(TFArtefatos* AJanela, int ABloco, int AOrdem, int AColuna)
    {
        // Walks every group row and each of its children, looking for the script's block and
        // order. If none matches, it records a failure and returns an invalid index.
        TScriptsModel* model = AJanela->Scripts();
        for (int g = 0; g < model->rowCount(); ++g)
            for (int r = 0; r < model->rowCount(model->index(g, 0)); ++r) {
                const QModelIndex linha = model->index(r, AColuna, model->index(g, 0));
                if (model->Linha(linha)->Bloco == ABloco && model->Linha(linha)->Ordem == AOrdem)
                    return linha;
            }
        ADD_FAILURE() << "no script " << ABloco << "/" << AOrdem;
        return {};
    }
    // "block/order" of the grid's current script, or "group" on a group row.
    QString Atual(TFArtefatos* AJanela)
    {
        const QModelIndex atual = AJanela->GridScripts()->Atual();
        if (const TLinhaScript* linha = AJanela->Scripts()->Linha(atual))
            return QStringLiteral("%1/%2").arg(linha->Bloco).arg(linha->Ordem);
        // Linha returns null on a group row, so a valid index with no script behind it is a group.
        return atual.isValid() ? "group" : "none";
    }
    QString Linha(int ABloco, int AOrdem)
    {
        // Consulta gives the selected columns of the first row joined by bars, as in "20|7|update
        // c;\n/".
        return Consulta(QStringLiteral("SELECT ATENDIMENTO, TAREFA, CSCRISCRI FROM SCRSCRI WHERE CIDVERS = '2.0'"
                                       " AND CIDBLOC = %1 AND NORDESCRI = %2")
                            .arg(ABloco)
                            .arg(AOrdem))
            .value(0);
    }
    // Found by object name, so the result is null if the window has no such action.
    QAction* Desfazer(TFArtefatos* AJanela) { return AJanela->findChild<QAction*>("desfazer"); }
};

// ---------------------------------------------------------------------------------------
// Data at risk

TEST_F(UsoDiarioTest, TabMovesAcrossTheEditableCellsOfTheSameRowAndPostsEachOne)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    TGradeArtefatos* grade = janela->GridScripts();
    const QModelIndex chamado = Celula(janela, 2, 2, TScriptsModel::ColChamado);
    // Opens the number editor on the Chamado cell of script 2/2.
    grade->EditaCelula(chamado);
    auto* spin = qobject_cast<QSpinBox*>(grade->Delegate()->Editor());
    ASSERT_NE(spin, nullptr);
    spin->setValue(77);
    // Tab writes 77 to the catalogue at once, then moves to Demanda, the next editable cell in the
    // same row, and opens its editor.
    QTest::keyClick(spin, Qt::Key_Tab);
    EXPECT_EQ(Linha(2, 2), "77|6|update b;\n/") << "Tab posts the cell";
    EXPECT_EQ(Linha(2, 4), "20|7|update c;\n/") << "the next script is left alone";
    EXPECT_EQ(grade->Atual(), Celula(janela, 2, 2, TScriptsModel::ColDemanda));
    ASSERT_TRUE(grade->Editando());

    QTest::keyClick(grade->Delegate()->Editor(), Qt::Key_Tab);
    EXPECT_EQ(grade->Atual(), Celula(janela, 2, 2, TScriptsModel::ColScript));
    ASSERT_NE(qobject_cast<QPlainTextEdit*>(grade->Delegate()->Editor()), nullptr);
    QTest::keyClick(grade->Delegate()->Editor(), Qt::Key_Tab);
    // From Script, the last editable cell, Tab wraps to Chamado, and Backtab then goes back the
    // other way.
    EXPECT_EQ(grade->Atual(), chamado) << "the last cell wraps to the first of the same row";
    QTest::keyClick(grade->Delegate()->Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grade->Atual(), Celula(janela, 2, 2, TScriptsModel::ColScript));

    // Escape drops the cell's edit; Ctrl+Enter posts a memo, Enter is a new line in it.
    auto* memo = qobject_cast<QPlainTextEdit*>(grade->Delegate()->Editor());
    ASSERT_NE(memo, nullptr);
    memo->setPlainText("descartado");
    // Escape closes the editor without posting.
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_FALSE(grade->Editando());
    EXPECT_EQ(Linha(2, 2), "77|6|update b;\n/");
    // Reopens the editor on the current cell, Script.
    grade->edit(grade->currentIndex());
    memo = qobject_cast<QPlainTextEdit*>(grade->Delegate()->Editor());
    ASSERT_NE(memo, nullptr);
    memo->setPlainText("update b2;");
    memo->moveCursor(QTextCursor::End);
    // A plain Return inserts a newline, so the memo stays open. The Ctrl+Return below posts
    // "update b2;\n/".
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Slash);
    EXPECT_TRUE(grade->Editando());
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(grade->Editando());
    EXPECT_EQ(Linha(2, 2), "77|6|update b2;\n/");

    // Enter posts a number cell.
    const QModelIndex demanda = Celula(janela, 2, 4, TScriptsModel::ColDemanda);
    grade->EditaCelula(demanda);
    spin = qobject_cast<QSpinBox*>(grade->Delegate()->Editor());
    ASSERT_NE(spin, nullptr);
    spin->setValue(8);
    QTest::keyClick(spin, Qt::Key_Return);
    // Processes pending events so the editor's closing after Return is done before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(grade->Editando());
    EXPECT_EQ(Linha(2, 4), "20|8|update c;\n/");
}

TEST_F(UsoDiarioTest, UndoRestoresTheCatalogueRowOfTheLastPostedEdit)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    QAction* desfazer = Desfazer(janela);
    ASSERT_NE(desfazer, nullptr);
    EXPECT_EQ(desfazer->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_FALSE(desfazer->isEnabled());
    TScriptsModel* scripts = janela->Scripts();
    // Two posted edits. Only the second, Chamado 99 on 2/4, gets undone.
    ASSERT_TRUE(scripts->setData(Celula(janela, 2, 1, TScriptsModel::ColScript), "apagado por engano"));
    ASSERT_TRUE(scripts->setData(Celula(janela, 2, 4, TScriptsModel::ColChamado), 99));
    EXPECT_TRUE(desfazer->isEnabled());
    desfazer->trigger();
    EXPECT_EQ(Linha(2, 4), "20|7|update c;\n/") << "the last edit is undone";
    EXPECT_EQ(Linha(2, 1), "30|5|apagado por engano") << "one level only";
    // Undo makes the restored cell current.
    EXPECT_EQ(janela->GridScripts()->Atual(), Celula(janela, 2, 4, TScriptsModel::ColChamado));
    EXPECT_EQ(Celula(janela, 2, 4, TScriptsModel::ColChamado).data().toInt(), 20) << "the grid shows it";
    EXPECT_FALSE(desfazer->isEnabled());

    // A row changed by someone else since is not overwritten.
    ASSERT_TRUE(scripts->setData(Celula(janela, 2, 1, TScriptsModel::ColScript), "meu texto"));
    // Stands in for another user by writing the row directly through the session.
    catalogo.Session().Execute("UPDATE SCRSCRI SET CSCRISCRI = 'de outro' WHERE CIDVERS = '2.0' AND CIDBLOC = 2"
                               " AND NORDESCRI = 1");
    desfazer->trigger();
    // Undo keeps the other writer's value and raises a single warning dialog.
    EXPECT_EQ(Linha(2, 1), "30|5|de outro");
    ASSERT_EQ(UDialogos::Pedidos().size(), 1);
    EXPECT_EQ(UDialogos::Pedidos()[0].Icone, QMessageBox::Warning);

    // The change-log grid shares the window's one level.
    TChangeLogsModel* entradas = janela->ChangeLogs();
    // An edit in the change-log grid takes over the window's single undo level.
    ASSERT_TRUE(entradas->setData(entradas->index(0, TChangeLogsModel::ColComentarioPt), "novo"));
    desfazer->trigger();
    // Entry 1 had no Portuguese comment, so undo sets it back to NULL.
    EXPECT_EQ(Consulta("SELECT CCOMECHGL IS NULL FROM SCRCHGL WHERE NORDECHGL = 1"), QStringList {"1"});
    // Undo switches to the tab that holds the change-log grid, index 2.
    EXPECT_EQ(janela->Abas()->currentIndex(), 2);
}

TEST_F(UsoDiarioTest, AfterADeleteTheRowThatTookItsPlaceIsCurrentAndTheQuestionNamesTheRow)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    TGradeArtefatos* grade = janela->GridScripts();
    const struct {
        int Bloco;
        int Ordem;
        const char* Depois;
    } casos[] = {
        {2, 2, "2/4"}, // the next one takes its place
        {2, 4, "2/1"}, // at the end of a group: the one before it
        {3, 1, "2/1"}, // the only one of its group: the one before it
    };
    // Each case deletes one script, answering Yes, then checks that the question names project,
    // version, block and order, and which script becomes current. Traced: deleting 2/2 leaves 2/4
    // current. Deleting 2/4, now last in its group, gives 2/1. Deleting 3/1, the only script in
    // block 3, gives 2/1, the last row before it.
    for (const auto& caso : casos) {
        UDialogos::LimpaPedidos();
        grade->SetAtual(Celula(janela, caso.Bloco, caso.Ordem, TScriptsModel::ColId));
        UDialogos::SetNextAnswer(int(QMessageBox::Yes));
        Clica("btnScript_Excluir");
        ASSERT_EQ(UDialogos::Pedidos().size(), 1);
        EXPECT_EQ(UDialogos::Pedidos()[0].Texto,
            QStringLiteral("Confirma exclusão do Registro?\nPROJ_2.0_%1_%2").arg(caso.Bloco).arg(caso.Ordem));
        EXPECT_EQ(Atual(janela), caso.Depois) << caso.Bloco << "/" << caso.Ordem;
    }
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SCRSCRI WHERE CIDVERS = '2.0' AND CIDBLOC = 1"), QStringList {"1"})
        << "the start block's script is never reached";

    janela->GridChangeLogs()->SetAtual(janela->ChangeLogs()->index(0, 0));
    UDialogos::LimpaPedidos();
    UDialogos::SetNextAnswer(int(QMessageBox::Yes));
    Clica("btnCL_Excluir");
    // The change-log question names the entry's order and its comment.
    EXPECT_EQ(UDialogos::Pedidos().value(0).Texto, "Confirma exclusão do Registro?\nOrdem 1: primeira");
    // After entry 1 is deleted, entry 2 is current.
    EXPECT_EQ(janela->ChangeLogs()->Linha(janela->GridChangeLogs()->Atual())->Ordem, 2);
}

TEST_F(UsoDiarioTest, DeleteIsOffOnAGroupRowAndTheDeleteKeyAsksFirst)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    TGradeArtefatos* grade = janela->GridScripts();
    // Top-level row 1 is a group row, the one for block 2.
    grade->SetAtual(janela->Scripts()->index(1, 0));
    EXPECT_EQ(Atual(janela), "group");
    EXPECT_FALSE(Item("btnScript_Excluir")->isEnabled());
    EXPECT_FALSE(grade->parentWidget()->findChild<QAction*>("excluir")->isEnabled());
    // On a group row, neither the Delete key nor a direct ExcluiScript call asks anything.
    QTest::keyClick(grade, Qt::Key_Delete);
    janela->ExcluiScript();
    EXPECT_TRUE(UDialogos::Pedidos().isEmpty());

    grade->SetAtual(Celula(janela, 2, 1, TScriptsModel::ColId));
    EXPECT_TRUE(Item("btnScript_Excluir")->isEnabled());
    // The first Delete is answered No and keeps the row. The second, answered Yes, deletes it,
    // leaving four of the five 2.0 scripts.
    UDialogos::SetNextAnswer(int(QMessageBox::No));
    QTest::keyClick(grade, Qt::Key_Delete);
    ASSERT_EQ(UDialogos::Pedidos().size(), 1);
    EXPECT_EQ(UDialogos::Pedidos()[0].Titulo, "Confirmação");
    UDialogos::SetNextAnswer(int(QMessageBox::Yes));
    QTest::keyClick(grade, Qt::Key_Delete);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SCRSCRI WHERE CIDVERS = '2.0'"), QStringList {"4"});
}

// ---------------------------------------------------------------------------------------
// The Portuguese text of an entry

TEST_F(UsoDiarioTest, PortugueseCommentColumnReachesThePortugueseReleaseNotes)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    TChangeLogsModel* entradas = janela->ChangeLogs();
    EXPECT_EQ(
        entradas->headerData(TChangeLogsModel::ColComentarioPt, Qt::Horizontal).toString(), "Comentários em Português");
    const QModelIndex celula = entradas->index(0, TChangeLogsModel::ColComentarioPt);
    // The column asks for the comment memo editor through the custom editor role.
    EXPECT_EQ(celula.data(TRoles::Editor).toInt(), int(TEditor::MemoComentario));
    EXPECT_EQ(entradas->index(1, TChangeLogsModel::ColComentarioPt).data().toString(), "segunda pt");
    janela->GridChangeLogs()->EditaCelula(celula);
    auto* memo = qobject_cast<QPlainTextEdit*>(janela->GridChangeLogs()->Delegate()->Editor());
    ASSERT_NE(memo, nullptr);
    memo->setPlainText("primeira em português\nsegunda linha");
    // Grava posts the text of the open editor.
    janela->GridChangeLogs()->Grava();

    const QTemporaryDir saida;
    UDialogos::SetNextAnswer(saida.path());
    ClicaEEspera("btnCL_GeraCL");
    const QByteArray notas = ReadFileBytes(saida.filePath("Changelogs_2.0.pt.txt"));
    // The notes are compared as bytes: ê is the single byte 0xEA, lines end in CRLF, and the
    // second line is indented seven blanks under the first.
    EXPECT_TRUE(notas.contains(": primeira em portugu\xEAs\r\n       segunda linha\r\n")) << notas.toStdString();
    EXPECT_TRUE(notas.contains(": segunda pt\r\n")) << notas.toStdString();
    // The .es notes keep the plain comment column.
    EXPECT_TRUE(ReadFileBytes(saida.filePath("Changelogs_2.0.es.txt")).contains(": primeira\r\n"));
}

// ---------------------------------------------------------------------------------------
// Seeing what happened

TEST_F(UsoDiarioTest, ReadOnlyWindowShowsAScriptAsTextToSelectAndCopy)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "0.9");
    ASSERT_TRUE(janela->ReadOnly());
    TGradeArtefatos* grade = janela->GridScripts();
    grade->setFocus();
    grade->SetAtual(janela->Scripts()->index(0, TScriptsModel::ColScript, janela->Scripts()->index(0, 0)));
    // In a read-only window, F2 on a script cell opens a read-only text viewer instead of an
    // editor.
    QTest::keyClick(grade, Qt::Key_F2);
    QPlainTextEdit* texto = grade->Visualizador();
    ASSERT_NE(texto, nullptr);
    EXPECT_TRUE(texto->isReadOnly());
    EXPECT_EQ(texto->toPlainText(), "select 1\n  from dual;\n/");
    EXPECT_TRUE(texto->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    texto->selectAll();
    texto->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "select 1\n  from dual;\n/");
    QTest::keyClick(texto, Qt::Key_Escape);
    // Delivers the deferred deletes, so the viewer that Escape closed is gone before the null
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grade->Visualizador(), nullptr);
    // Viewing leaves the stored script unchanged.
    EXPECT_EQ(
        Consulta("SELECT CSCRISCRI FROM SCRSCRI WHERE CIDVERS = '0.9'"), QStringList {"select 1\n  from dual;\n/"});
}

TEST_F(UsoDiarioTest, FilteredGroupsCountTheRowsShown)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    const QAbstractItemModel* grade = janela->GridScripts()->model();
    janela->GridScripts()->SetFiltro("UPDATE B");
    // The filter matches one of the three block-2 scripts. Block 1 has no match, so block 2 is row
    // 0 and reads "1 de 3". Without the filter, block 1 comes back as row 0.
    EXPECT_EQ(grade->index(0, 0).data().toString(), "Bloco: 2-CORPO (Qtde: 1 de 3)");
    janela->Atualiza();
    EXPECT_EQ(grade->index(0, 0).data().toString(), "Bloco: 2-CORPO (Qtde: 1 de 3)");
    janela->GridScripts()->SetFiltro("");
    EXPECT_EQ(grade->index(1, 0).data().toString(), "Bloco: 2-CORPO (Qtde: 3)");
}

TEST_F(UsoDiarioTest, GenerationReportsTheFolderTheFilesAndTheObjectsNotFetched)
{
    const QTemporaryDir saida;
    const QTemporaryDir repositorio;
    QDir(repositorio.path()).mkpath("packages");
    WriteFile(repositorio.filePath("packages/pkg_vendas.pck"), "create package pkg_vendas;\n/\n");
    // The project location is a local file URL whose packages folder holds only pkg_vendas.pck.
    catalogo.SetProjectLocation("PROJ", {{"CTRUN", "file://" + repositorio.path()}});
    // A second object script names a file the repository lacks.
    catalogo.AddScript("PROJ", "2.0", 3, 4, 2, "pkg_sumido.pck");
    Abre();
    Visualiza("PROJ", "2.0");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    auto* mensagem = Item<QLabel>("painelMensagem");
    UDialogos::SetNextAnswer(saida.path());
    ClicaEEspera("btnScripts_GerarS");

    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Script_2.0.pdc, Changelogs_2.0.pdc and the object file.
    EXPECT_EQ(mensagem->text(),
        QStringLiteral("Geração concluída em %1: 3 arquivo(s)").arg(QDir::toNativeSeparators(saida.path() + "/")));
    // Three requests: the folder answer first, then the warning at index 1, then one more.
    ASSERT_EQ(UDialogos::Pedidos().size(), 3);
    const UDialogos::TPedido& aviso = UDialogos::Pedidos()[1];
    EXPECT_EQ(aviso.Icone, QMessageBox::Warning);
    EXPECT_EQ(aviso.Titulo, "Atenção");
    // The warning lists the missing object on its own indented line and leaves out the one that
    // was found.
    EXPECT_TRUE(aviso.Texto.contains("\n  pkg_sumido.pck\n")) << aviso.Texto.toStdString();
    EXPECT_FALSE(aviso.Texto.contains("pkg_vendas"));

    UDialogos::LimpaPedidos();
    UDialogos::SetNextAnswer(saida.filePath("cl"));
    // The false answer goes to the request to open the folder. The status text then ends with a
    // note that the file manager could not be opened.
    UDialogos::SetNextAnswer(false);
    ClicaEEspera("btnCL_GeraCL");
    EXPECT_EQ(UDialogos::Pedidos().size(), 2) << "nothing missing: no warning";
    EXPECT_TRUE(
        mensagem->text().endsWith(QStringLiteral("(não foi possível abrir o gerenciador de arquivos na pasta %1)")
                                      .arg(QDir::toNativeSeparators(saida.filePath("cl") + "/"))))
        << mensagem->text().toStdString();
}

// ---------------------------------------------------------------------------------------
// Layout

TEST_F(UsoDiarioTest, SelectorsKeepTheirLongestValueAndButtonsGiveUpCaptionsFirst)
{
    catalogo.AddProject("PROJETO_COM_NOME_COMPRIDO");
    catalogo.AddVersion("PROJETO_COM_NOME_COMPRIDO", "2024.10.15");
    catalogo.AddVersion("PROJETO_COM_NOME_COMPRIDO", "9.1");
    Abre();
    Combo("comboProjeto")->SetValor(QString("PROJETO_COM_NOME_COMPRIDO"));
    Combo("comboVersoes")->SetValor(QString("9.1"));
    QToolButton* visualizar = Item("btnVisualizarArtefatos");
    // At each width the ribbon is laid out again. Every selector must then be at least its size
    // hint and wider than its longest item text.
    for (const int largura : {1920, 1540, 1280, 1024}) {
        main->resize(largura, 768);
        QCoreApplication::processEvents();
        main->RibbonCompacto()->Ajusta();
        QCoreApplication::processEvents();
        for (const char* nome : {"comboProjeto", "comboVersoes", "comboScript_Bloco", "comboScript_TipoS"}) {
            TLookupCombo* combo = Combo(nome);
            int maisLongo = 0;
            for (int i = 0; i < combo->count(); ++i)
                maisLongo = qMax(maisLongo, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
            EXPECT_GE(combo->width(), combo->sizeHint().width()) << nome << " at " << largura;
            EXPECT_GT(combo->width(), maisLongo) << nome << " at " << largura;
        }
        // Captions show at 1920 and are gone at 1024. At the widths in between, only the selector
        // widths and the tooltip are checked.
        if (largura == 1920) {
            EXPECT_FALSE(TRibbonCompacto::Compacto(visualizar)) << "room for the captions";
        } else if (largura == 1024) {
            EXPECT_TRUE(TRibbonCompacto::Compacto(visualizar)) << "captions go before the selectors shrink";
        }
        // The tooltip keeps the caption text at every width.
        EXPECT_TRUE(visualizar->toolTip().contains("Visualizar Artefatos da Versão")) << largura;
    }
}

// At 1280 pixels the grids' captions and identifiers show whole; the two generators of the
// Scripts tab look different also when the ribbon shows their pictures only.
TEST_F(UsoDiarioTest, At1280TheGridsShowWholeCaptionsAndTheGeneratorsDifferByPicture)
{
    catalogo.AddProject("PROJETO_COM_NOME_COMPRIDO");
    catalogo.AddVersion("PROJETO_COM_NOME_COMPRIDO", "2024.10.15");
    for (int ordem = 1; ordem <= 12; ++ordem)
        catalogo.AddScript("PROJETO_COM_NOME_COMPRIDO", "2024.10.15", 2, 1, ordem, "select 1 from dual;");
    catalogo.AddChangeLog("PROJETO_COM_NOME_COMPRIDO", "2024.10.15", 1, "N", {}, "comentário");
    Abre();
    main->resize(1280, 800);
    TFArtefatos* janela = Visualiza("PROJETO_COM_NOME_COMPRIDO", "2024.10.15");
    for (QTreeView* grade :
        {static_cast<QTreeView*>(janela->GridScripts()), static_cast<QTreeView*>(janela->GridChangeLogs())}) {
        // The change-log grid is measured only after its tab has been brought forward.
        if (grade == janela->GridChangeLogs())
            janela->PosicionaTabCL();
        QCoreApplication::processEvents();
        QHeaderView* cabecalho = grade->header();
        // Every column but the last must fit both its header caption and its contents.
        for (int coluna = 0; coluna + 1 < cabecalho->count(); ++coluna) {
            const QString titulo = grade->model()->headerData(coluna, Qt::Horizontal).toString();
            EXPECT_GE(cabecalho->sectionSize(coluna), cabecalho->sectionSizeHint(coluna)) << titulo.toStdString();
            EXPECT_GE(cabecalho->sectionSize(coluna), static_cast<QAbstractItemView*>(grade)->sizeHintForColumn(coluna))
                << titulo.toStdString();
        }
        // The header's total length may exceed the viewport by one pixel at most.
        EXPECT_LE(cabecalho->length(), grade->viewport()->width() + 1) << "the last column takes the rest";
    }

    // Where the captions give way (at 1024 pixels, with a wider font) only the pictures remain.
    QToolButton* script = Item("btnScripts_GerarS");
    QToolButton* liquibase = Item("btnScripts_GerarLiquibase");
    // The 32-pixel pictures of the two generator buttons must differ.
    EXPECT_NE(script->icon().pixmap(32).toImage(), liquibase->icon().pixmap(32).toImage());
}

TEST_F(UsoDiarioTest, DropDownListsAreAsWideAsTheirText)
{
    Abre();
    TLookupCombo* projeto = Combo("comboProjeto");
    projeto->showPopup();
    int colunas = 0;
    // The first two columns of the project popup must together fit both columns' contents, and the
    // view must be at least as wide as they are.
    for (int c = 0; c < 2; ++c)
        colunas += qobject_cast<QTreeView*>(projeto->view())->columnWidth(c);
    EXPECT_GE(colunas, projeto->view()->sizeHintForColumn(0) + projeto->view()->sizeHintForColumn(1));
    EXPECT_GE(projeto->view()->width(), colunas);
    projeto->hidePopup();
    TLookupCombo* bloco = Combo("comboScript_Bloco");
    bloco->showPopup();
    // The single-column block list must be at least as wide as its contents.
    EXPECT_GE(bloco->view()->width(), bloco->view()->sizeHintForColumn(0));
    bloco->hidePopup();
}

TEST_F(UsoDiarioTest, ViewingAnOpenVersionKeepsTheOtherWindowsMaximisedAndJanelasListsThem)
{
    TFMain& principal = Abre();
    TFArtefatos* primeira = Visualiza("PROJ", "2.0");
    TFArtefatos* segunda = Visualiza("PROJ", "0.9");
    // A second version window opens maximised.
    ASSERT_TRUE(segunda->parentWidget()->isMaximized());
    // Viewing 2.0 again returns the existing window rather than a new one.
    EXPECT_EQ(Visualiza("PROJ", "2.0"), primeira);
    EXPECT_TRUE(primeira->parentWidget()->isMaximized()) << "activated, not restored to its normal size";

    QMenu* menu = Item("btnJanelas")->menu();
    ASSERT_NE(menu, nullptr);
    // Emitting aboutToShow fills the menu as it would be filled just before display.
    emit menu->aboutToShow();
    QStringList titulos;
    QAction* daSegunda = nullptr;
    for (QAction* acao : menu->actions())
        if (acao->isCheckable()) {
            titulos << acao->text();
            if (acao->text().contains("0.9"))
                daSegunda = acao;
        }
    // Checkable entries are numbered with mnemonics, and the read-only window's title carries its
    // marker.
    EXPECT_EQ(titulos,
        (QStringList {"&1 Artefatos da Versão[PROJ-2.0]", "&2 Artefatos da Versão[PROJ-0.9]<<<SOMENTE LEITURA>>>"}));
    ASSERT_NE(daSegunda, nullptr);
    daSegunda->trigger();
    EXPECT_EQ(principal.FormAtivo(), segunda);
    EXPECT_TRUE(segunda->parentWidget()->isMaximized());
}

// ---------------------------------------------------------------------------------------
// Keyboard and language

TEST_F(UsoDiarioTest, KeyTipsShowWithAltAndFollowTheLetters)
{
    TFMain& principal = Abre();
    TKeyTips* dicas = principal.KeyTips();
    // Pressing and releasing Alt on its own shows the single top-level tip G.
    QTest::keyPress(&principal, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(&principal, Qt::Key_Alt);
    EXPECT_EQ(dicas->Visiveis(), QStringList {"G"});
    QTest::keyClick(&principal, Qt::Key_Escape);
    EXPECT_TRUE(dicas->Visiveis().isEmpty());

    principal.findChild<QTabWidget*>("Ribbon")->setCurrentIndex(1);
    // Alt+G selects the first ribbon tab and shows the tips of its groups and of Visualizar.
    QTest::keyClick(&principal, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(principal.findChild<QTabWidget*>("Ribbon")->currentIndex(), 0);
    QStringList letras = dicas->Visiveis();
    letras.sort();
    EXPECT_EQ(letras, (QStringList {"C", "S", "V", "V"})) << "the groups and Visualizar";
    // Pressing a group's letter hides the tips.
    QTest::keyClick(&principal, Qt::Key_S);
    EXPECT_TRUE(dicas->Visiveis().isEmpty()) << "a group's letter leaves the tips";

    QTest::keyPress(&principal, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(&principal, Qt::Key_Alt);
    // Alt, then G, then V opens the artifacts of version 2.0.
    QTest::keyClick(&principal, Qt::Key_G);
    QTest::keyClick(&principal, Qt::Key_V);
    ASSERT_NE(principal.FormAtivo(), nullptr) << "V opened the version's artifacts";
    EXPECT_EQ(principal.FormAtivo()->IdVersao(), "2.0");
}

TEST_F(UsoDiarioTest, HeaderClickSortsWithinEachGroupAndASecondClickReverses)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    QHeaderView* cabecalho = janela->GridScripts()->header();
    // Clicks five pixels inside the given header section, halfway down its height.
    const auto clica = [&](int AColuna) {
        QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {},
            QPoint(cabecalho->sectionViewportPosition(AColuna) + 5, cabecalho->height() / 2));
    };
    const QAbstractItemModel* grade = janela->GridScripts()->model();
    // Reads the order column of the group at row 1, which is block 2.
    const auto corpo = [&] {
        QStringList ordens;
        const QModelIndex grupo = grade->index(1, 0);
        for (int r = 0; r < grade->rowCount(grupo); ++r)
            ordens << grade->index(r, TScriptsModel::ColOrdem, grupo).data().toString();
        return ordens;
    };
    janela->GridScripts()->SetAtual(Celula(janela, 2, 4, TScriptsModel::ColId));
    clica(TScriptsModel::ColChamado);
    // Ascending by Chamado, orders 2, 4 and 1 hold 10, 20 and 30.
    EXPECT_EQ(corpo(), (QStringList {"2", "4", "1"})) << "by Chamado 10, 20, 30";
    EXPECT_EQ(Atual(janela), "2/4") << "the current script stays current";
    clica(TScriptsModel::ColChamado);
    // A second click reverses the list to 30, 20, 10.
    EXPECT_EQ(corpo(), (QStringList {"1", "4", "2"}));
    EXPECT_EQ(grade->index(0, 0).data().toString(), "Bloco: 1-INICIO (Qtde: 1)") << "groups keep their place";
    janela->Atualiza();
    EXPECT_EQ(corpo(), (QStringList {"1", "4", "2"})) << "kept across a refresh";
}

TEST_F(UsoDiarioTest, KeyboardStatePanelFollowsTheLocksAndTheInsertKey)
{
    TFMain& principal = Abre();
    auto* caps = Item<QLabel>("painelCAPS");
    auto* ins = Item<QLabel>("painelINS");
    EXPECT_NE(Item<QLabel>("painelNUM"), nullptr);
    EXPECT_NE(Item<QLabel>("painelSCRL"), nullptr);
    // Keys go to the focused widget if there is one, otherwise to the main window.
    QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : &principal;
    // Compares against the starting state rather than a fixed one, because the real lock state is
    // not known in advance.
    const bool antes = caps->isEnabled();
    QTest::keyClick(alvo, Qt::Key_CapsLock);
    EXPECT_NE(caps->isEnabled(), antes);
    QTest::keyClick(alvo, Qt::Key_CapsLock);
    EXPECT_EQ(caps->isEnabled(), antes);
    // Insert switches the panel between INS and OVR.
    EXPECT_EQ(ins->text(), "INS");
    QTest::keyClick(alvo, Qt::Key_Insert);
    EXPECT_EQ(ins->text(), "OVR");
    QTest::keyClick(alvo, Qt::Key_Insert);
    EXPECT_EQ(ins->text(), "INS");
}

TEST(TraducoesQt, StandardDialogsSpeakTheSystemLanguageAndFallBackToEnglish)
{
    const auto sim = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    // No Qt translation is loaded for this locale, so the call reports false and the text stays
    // English.
    EXPECT_FALSE(CarregaTraducoesQt(QLocale(QLocale::Swahili, QLocale::Tanzania)));
    EXPECT_EQ(sim(), "&Yes");
    ASSERT_TRUE(CarregaTraducoesQt(QLocale(QLocale::Portuguese, QLocale::Brazil)));
    EXPECT_EQ(sim(), "&Sim");
    // Removing and deleting every installed translator brings back the English text.
    for (QTranslator* traducoes : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(traducoes);
        delete traducoes;
    }
    EXPECT_EQ(sim(), "&Yes");
}

} // namespace
