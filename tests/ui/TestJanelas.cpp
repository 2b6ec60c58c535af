// The main window and the artifacts window together, offscreen, on a real catalogue file.
#include "JanelasSupport.h"

#include "ui/UArtefatosModelos.h"
#include "ui/UGradeArtefatos.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Items switched by the active artifacts window (editable / any).
const char* const ItensEditavel[] = {"btnScript_Incluir", "btnScript_Incluir_load", "btnScript_OrdemDepois",
    "btnScript_OrdemAntes", "btnScript_Excluir", "btnCL_OrdemDepois", "btnCL_OrdemAntes", "btnCL_Excluir",
    "btnCL_Incluir", "btnIncluirLog", "btnVersaoExport"};
// Editor widgets that the tests expect to follow the same editable flag as ItensEditavel. They are
// looked up as plain QWidget because they are spin boxes, combos and text boxes rather than
// buttons.
const char* const EditoresEditavel[] = {"editScript_Atend", "editScript_Tarefa", "comboScript_TipoS",
    "comboScript_Bloco", "editScript_Script", "comboCL_Tipo", "editCL_Comentarios"};
// Commands expected on whenever an artifacts window is active, even a read-only one;
// VersionsOutsideActiveProjectsOpenReadOnly checks them as on for both kinds.
const char* const ItensJanela[] = {"btnScripts_GerarS", "btnCL_GeraCL", "btnApagaNovoInicioFim", "btnCriaNovoInicioFim",
    "btnViewChangeSet", "btnScripts_GerarLiquibase"};

// Every test here relies on this fixed catalogue. PROJ version 2.0 has active scripts at orders 1,
// 2 and 4 of block 2 and order 1 of block 3, a retired script holding order 3, and three
// change-log entries. New block-2 scripts therefore get order 5, and the Scripts() helper sees
// exactly four rows.
class JanelasTest : public JanelaFixture {
protected:
    JanelasTest()
    {
        catalogo.AddProject("PROJ");
        // INAT is given the "I" flag and PROJ 0.9 (below) the "F" flag; these are the two versions
        // that VersionsOutsideActiveProjectsOpenReadOnly expects to open read-only, while PROJ 1.0
        // opens editable.
        catalogo.AddProject("INAT", "I");
        catalogo.AddProject("VAZIO");
        catalogo.AddVersion("PROJ", "0.9", {}, "F");
        catalogo.AddVersion("PROJ", "1.0");
        catalogo.AddVersion("PROJ", "2.0");
        catalogo.AddVersion("INAT", "5.0");
        // The numbers are block, type, order, as the rows read back through Scripts() show. For
        // example, block 3, type 4, order 1 for pkg_vendas.pck comes back as
        // "3|1|4|pkg_vendas.pck|0|0".
        catalogo.AddScript("PROJ", "2.0", 2, 1, 1, "update a set x = 1;\n/");
        catalogo.AddScript("PROJ", "2.0", 2, 2, 2, "create table b (x int);\n/");
        catalogo.AddScript("PROJ", "2.0", 2, 1, 4, "delete c;\n/");
        catalogo.AddScript("PROJ", "2.0", 3, 4, 1, "pkg_vendas.pck");
        // The override sets CSITUSCRI to 'I', so this row is left out of Scripts() and out of the
        // grid, whose block-2 group counts 3. It still occupies order 3, which is why inserts land
        // at 5 and why order swaps jump from 2 to 4.
        catalogo.AddScript("PROJ", "2.0", 2, 1, 3, "retired", {{"CSITUSCRI", "I"}});
        // The arguments are order, type code and comment. The window shows the codes N, M and X as
        // NOVO, MELHORIA and CORREÇÃO.
        catalogo.AddChangeLog("PROJ", "2.0", 1, "N", {}, "primeira");
        catalogo.AddChangeLog("PROJ", "2.0", 2, "M", {}, "segunda");
        catalogo.AddChangeLog("PROJ", "2.0", 3, "X", {}, "terceira");
    }

    // Each check is a non-fatal EXPECT tagged with the object name, so one call reports every
    // widget whose enabled state is wrong instead of stopping at the first.
    void EsperaHabilitados(bool AEditavel, bool AJanela)
    {
        for (const char* nome : ItensEditavel)
            EXPECT_EQ(Item(nome)->isEnabled(), AEditavel) << nome;
        for (const char* nome : EditoresEditavel)
            EXPECT_EQ(Item<QWidget>(nome)->isEnabled(), AEditavel) << nome;
        for (const char* nome : ItensJanela)
            EXPECT_EQ(Item(nome)->isEnabled(), AJanela) << nome;
    }

    // Returns only active rows of PROJ for the given version, ordered by block and then order,
    // each row joined with '|'. The last two fields are the service and task numbers, which are 0
    // when not set, e.g. "2|1|1|update a set x = 1;\n/|0|0".
    QStringList Scripts(const QString& AVersao = "2.0")
    {
        return Consulta("SELECT CIDBLOC, NORDESCRI, CIDTIPS, CSCRISCRI, ATENDIMENTO, TAREFA FROM SCRSCRI"
                        " WHERE CIDPROJ = 'PROJ' AND CIDVERS = '"
            + AVersao
            + "' AND CSITUSCRI = 'A'"
              " ORDER BY CIDBLOC, NORDESCRI");
    }
    // Rows of PROJ 2.0 as order, type code and comment, e.g. "1|N|primeira" before any change.
    QStringList ChangeLogs()
    {
        return Consulta("SELECT NORDECHGL, CTIPOCHGL, CCMESCHGL FROM SCRCHGL WHERE CIDPROJ = 'PROJ'"
                        " AND CIDVERS = '2.0' ORDER BY NORDECHGL");
    }
    // Puts the grid's current row on the script of the given block and order.
    void Seleciona(TFArtefatos* AJanela, int ABloco, int AOrdem)
    {
        // The model is a two-level tree: top rows are block groups and their children are scripts.
        // The match is on the Bloco and Ordem of the row data, not on row positions.
        TScriptsModel* model = AJanela->Scripts();
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex grupo = model->index(g, 0);
            for (int r = 0; r < model->rowCount(grupo); ++r) {
                const QModelIndex linha = model->index(r, 0, grupo);
                if (model->Linha(linha)->Bloco == ABloco && model->Linha(linha)->Ordem == AOrdem) {
                    AJanela->GridScripts()->SetAtual(linha);
                    return;
                }
            }
        }
        // FAIL() returns only from this helper, so the calling test carries on, already marked
        // failed.
        FAIL() << "no script " << ABloco << "/" << AOrdem;
    }
    // The grid's scripts of a block, in the order shown, as "order:text".
    QStringList Grade(TFArtefatos* AJanela, int AGrupo)
    {
        // This reads the grid's own model rather than TScriptsModel, so it lists what the view
        // shows; rows hidden by the grid's filter are left out.
        const QAbstractItemModel* model = AJanela->GridScripts()->model();
        // AGrupo is a group position, not a block number: in version 2.0, group 0 is block 2 and
        // group 1 is block 3.
        const QModelIndex grupo = model->index(AGrupo, 0);
        QStringList linhas;
        // The text column is read with Qt::EditRole, the role whose value the tests compare with
        // the stored statement, newlines included.
        for (int r = 0; r < model->rowCount(grupo); ++r)
            linhas << model->index(r, TScriptsModel::ColOrdem, grupo).data().toString() + ":"
                    + model->index(r, TScriptsModel::ColScript, grupo).data(Qt::EditRole).toString();
        return linhas;
    }
};

TEST_F(JanelasTest, StartLogsOnSelectsTheFirstProjectAndItsNewestVersion)
{
    TFMain& janela = Abre();
    EXPECT_EQ(janela.windowTitle(), "Halvorn S.A - Orvane Brimlow -  22.6.2.GIT");
    EXPECT_EQ(janela.findChild<QLabel*>("painelConexao")->text(), "Conectado@[" + catalogo.File() + "]");
    EXPECT_EQ(Combo("comboProjeto")->Valor(), QVariant("PROJ"));
    EXPECT_EQ(Combo("comboVersoes")->Valor(), QVariant("2.0"));
    // Three versions, because the "F"-flagged 0.9 is listed together with 1.0 and 2.0.
    EXPECT_EQ(Combo("comboVersoes")->Linhas(), 3);
    EXPECT_EQ(Combo("comboScript_TipoS")->Valor(), QVariant(1));
    EXPECT_EQ(Combo("comboScript_Bloco")->Valor(), QVariant(2));
    EXPECT_EQ(Combo("comboCL_Tipo")->currentText(), "Nova");
    EXPECT_EQ(Combo("comboScript_Bloco")->Linhas(), 5) << "block 5 is not offered";
    EXPECT_EQ(Combo("comboScript_TipoS")->Linhas(), 5) << "type 6 is not offered";
    EXPECT_TRUE(Item("btnVisualizarArtefatos")->isEnabled());
    EXPECT_TRUE(Item("btnGerarScriptChl")->isEnabled());
    // No child window is open yet, so every command of the three lists must be off.
    EXPECT_EQ(janela.FormAtivo(), nullptr);
    EsperaHabilitados(false, false);
    auto* ribbon = janela.findChild<QTabWidget*>("Ribbon");
    ASSERT_EQ(ribbon->count(), 3);
    EXPECT_EQ(ribbon->tabText(0), "Geral");
    EXPECT_EQ(ribbon->tabText(1), "Scripts");
    EXPECT_EQ(ribbon->tabText(2), "ChangeLog");
    // A narrow window shows the caption in the tool tip too, before the hint.
    EXPECT_TRUE(Item("btnVersaoExport")
                    ->toolTip()
                    .endsWith("Exporta os Scripts do Versão selecionada no Combo para o Versão da janela aberta"));
    EXPECT_EQ(Item("btnNovoProjeto")->toolTip(), "Novo Projeto");
    EXPECT_EQ(Item("btnNovaVersao")->toolTip(), "Nova Versão");
    EXPECT_EQ(Item("tbScriptsCaptionButtons0")->toolTip(), "Incluir Script Extendido");
    EXPECT_FALSE(Item("btnApagaecria")->isVisible());
    EXPECT_FALSE(Item("btnGeraRevisoes")->isVisible());
    EXPECT_EQ(Item<QLineEdit>("txtSQL")->placeholderText(), "La pregunta?");
}

// Switching the project reloads the version combo. VAZIO has no versions, yet the project-wide
// generate and view buttons stay enabled.
TEST_F(JanelasTest, ProjectSelectorReloadsVersionsAndAnEmptyProjectKeepsTheButtonsOn)
{
    Abre();
    Combo("comboProjeto")->SetValor(QString("INAT"));
    EXPECT_EQ(Combo("comboVersoes")->Valor(), QVariant("5.0"));
    Combo("comboProjeto")->SetValor(QString("VAZIO"));
    EXPECT_EQ(Combo("comboVersoes")->Linhas(), 0);
    // Valor() stays engaged even when the combo has no rows; it then holds an empty string.
    ASSERT_TRUE(Combo("comboVersoes")->Valor().has_value());
    EXPECT_EQ(Combo("comboVersoes")->Valor()->toString(), "");
    EXPECT_TRUE(Item("btnVisualizarArtefatos")->isEnabled());
    EXPECT_TRUE(Item("btnGerarScriptChl")->isEnabled());
}

// Each case sets the block first and then the type, and checks where the block ends up. For
// example, {4, 2, 3} starts at block 2, picks type 4, and the block follows to 3, while the type
// keeps the chosen value.
TEST_F(JanelasTest, TypeAndBlockSelectorsAreCoupled)
{
    Abre();
    TLookupCombo* tipo = Combo("comboScript_TipoS");
    TLookupCombo* bloco = Combo("comboScript_Bloco");
    const struct {
        int Tipo;
        int BlocoAntes;
        int BlocoDepois;
    } casos[] = {{4, 2, 3}, {1, 3, 2}, {5, 2, 4}, {2, 4, 2}, {4, 2, 3}, {3, 3, 2}};
    for (const auto& caso : casos) {
        bloco->SetValor(caso.BlocoAntes);
        tipo->SetValor(caso.Tipo);
        EXPECT_EQ(bloco->Valor(), QVariant(caso.BlocoDepois)) << caso.Tipo;
        EXPECT_EQ(tipo->Valor(), QVariant(caso.Tipo)) << caso.Tipo;
    }
    // This is the reverse coupling: choosing block 3 while type 1 is selected forces type 4.
    tipo->SetValor(1);
    bloco->SetValor(3);
    EXPECT_EQ(tipo->Valor(), QVariant(4));
    EXPECT_EQ(bloco->Valor(), QVariant(3));
    bloco->SetValor(6);
    EXPECT_EQ(tipo->Valor(), QVariant(4)) << "other blocks leave the type alone";
}

TEST_F(JanelasTest, ArtifactsWindowShowsTheVersionGroupedByBlock)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->windowTitle(), "Artefatos da Versão[PROJ-2.0]");
    EXPECT_FALSE(janela->ReadOnly());
    ASSERT_EQ(janela->Abas()->count(), 3);
    EXPECT_EQ(janela->Abas()->tabText(0), "Scripts");
    EXPECT_EQ(janela->Abas()->tabText(1), "Artefatos");
    EXPECT_EQ(janela->Abas()->tabText(2), "ChangeLogs");
    TScriptsModel* scripts = janela->Scripts();
    // There are only two groups because no active script of 2.0 is in any other block. The retired
    // one is not counted in "Qtde: 3".
    ASSERT_EQ(scripts->rowCount(), 2);
    EXPECT_EQ(scripts->index(0, 0).data().toString(), "Bloco: 2-CORPO (Qtde: 3)");
    EXPECT_EQ(scripts->index(1, 0).data().toString(), "Bloco: 3-PACOTES/TRIGGERS/... (Qtde: 1)");
    EXPECT_EQ(
        Grade(janela, 0), (QStringList {"1:update a set x = 1;\n/", "2:create table b (x int);\n/", "4:delete c;\n/"}));
    // The id is built as project_version_block_order, so the first script of block 2 is
    // "PROJ_2.0_2_1".
    EXPECT_EQ(scripts->index(0, TScriptsModel::ColId, scripts->index(0, 0)).data().toString(), "PROJ_2.0_2_1");
    TChangeLogsModel* entradas = janela->ChangeLogs();
    ASSERT_EQ(entradas->rowCount(), 3);
    EXPECT_EQ(entradas->index(0, TChangeLogsModel::ColTipo).data().toString(), "NOVO");
    EXPECT_EQ(entradas->index(1, TChangeLogsModel::ColTipo).data().toString(), "MELHORIA");
    EXPECT_EQ(entradas->index(2, TChangeLogsModel::ColTipo).data().toString(), "CORREÇÃO");
    EXPECT_EQ(
        entradas->headerData(TChangeLogsModel::ColComentario, Qt::Horizontal).toString(), "Comentarios en Español");
    EsperaHabilitados(true, true);
}

// Two versions that differ only in letter case. The later lookups of "3.0.RC" and of "proj" return
// the windows already open, so the search ignores case.
TEST_F(JanelasTest, ViewingAnOpenVersionAgainActivatesItsWindowAlsoInOtherLetterCase)
{
    catalogo.AddVersion("PROJ", "3.0.rc");
    catalogo.AddVersion("PROJ", "3.0.RC");
    TFMain& principal = Abre();
    TFArtefatos* primeira = Visualiza("PROJ", "2.0");
    TFArtefatos* segunda = Visualiza("PROJ", "3.0.rc");
    ASSERT_NE(primeira, segunda);
    EXPECT_EQ(principal.ListArtefatos(), (QList<TFArtefatos*> {primeira, segunda}));
    EXPECT_EQ(Visualiza("PROJ", "2.0"), primeira);
    EXPECT_EQ(Visualiza("PROJ", "3.0.RC"), segunda);
    EXPECT_EQ(principal.ListArtefatos().size(), 2);
    // Re-viewing an open version activates it and adds no MDI subwindow.
    EXPECT_EQ(principal.MdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(principal.BuscaArtefato("proj", "2.0"), primeira);
}

TEST_F(JanelasTest, VersionsOutsideActiveProjectsOpenReadOnly)
{
    TFMain& principal = Abre();
    const struct {
        const char* Projeto;
        const char* Versao;
        bool ReadOnly;
    } casos[] = {{"PROJ", "0.9", true}, {"INAT", "5.0", true}, {"PROJ", "1.0", false}};
    for (const auto& caso : casos) {
        TFArtefatos* janela = Visualiza(caso.Projeto, caso.Versao);
        ASSERT_NE(janela, nullptr) << caso.Versao;
        EXPECT_EQ(janela->ReadOnly(), caso.ReadOnly) << caso.Versao;
        EXPECT_EQ(janela->windowTitle().endsWith("<<<SOMENTE LEITURA>>>"), caso.ReadOnly) << caso.Versao;
        // Editable commands follow the read-only flag, while the window-wide commands stay on in
        // both cases.
        EsperaHabilitados(!caso.ReadOnly, true);
    }
    TFArtefatos* somenteLeitura = principal.BuscaArtefato("PROJ", "0.9");
    // Version 0.9 has no scripts, so one is added and the window reloaded to get a cell whose
    // flags and setData refusal can be checked.
    catalogo.AddScript("PROJ", "0.9", 2, 1, 1, "x;\n/");
    somenteLeitura->Atualiza();
    const QModelIndex celula
        = somenteLeitura->Scripts()->index(0, TScriptsModel::ColScript, somenteLeitura->Scripts()->index(0, 0));
    EXPECT_FALSE(celula.flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(somenteLeitura->Scripts()->setData(celula, "changed"));
}

TEST_F(JanelasTest, AnotherKindOfChildWindowTurnsTheCommandsOff)
{
    TFMain& principal = Abre();
    Visualiza("PROJ", "2.0");
    EsperaHabilitados(true, true);
    // A plain QWidget subwindow is not an artifacts form, so activating it must leave FormAtivo
    // empty and turn every command off.
    QMdiSubWindow* outra = principal.MdiArea()->addSubWindow(new QWidget);
    outra->show();
    principal.MdiArea()->setActiveSubWindow(outra);
    EXPECT_EQ(principal.FormAtivo(), nullptr);
    EsperaHabilitados(false, false);
    outra->close();
}

TEST_F(JanelasTest, ClosingAWindowDeregistersIt)
{
    TFMain& principal = Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    // The form is hosted in an MDI subwindow, its parent widget, and closing that subwindow is
    // what the user does.
    janela->parentWidget()->close();
    // Posted deferred deletions are flushed before checking, so a window scheduled with
    // deleteLater is actually destroyed by then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(principal.ListArtefatos().isEmpty());
    EXPECT_EQ(principal.FormAtivo(), nullptr);
    EsperaHabilitados(false, false);
    // Opening the same version again after the close must build a fresh window rather than reuse
    // the old registration.
    EXPECT_NE(Visualiza("PROJ", "2.0"), nullptr);
    EXPECT_EQ(principal.ListArtefatos().size(), 1);
}

// The type stays at its default 1 and the block at 2. The highest order taken in block 2 is 4,
// held by an active script (the retired one holds 3), so the new script gets order 5. Service 321
// and task 654 are stored with it.
TEST_F(JanelasTest, TypedScriptIsInsertedWithTheNumbersAndTheBoxIsCleared)
{
    Abre();
    Visualiza("PROJ", "2.0");
    Item<QSpinBox>("editScript_Atend")->setValue(321);
    Item<QSpinBox>("editScript_Tarefa")->setValue(654);
    Item<QPlainTextEdit>("editScript_Script")->setPlainText("insert into d values (1);\n/");
    Clica("btnScript_Incluir");
    // Index 3 is the fourth active row: after block 2's orders 1, 2 and 4 and before block 3's
    // script.
    EXPECT_EQ(Scripts().at(3), "2|5|1|insert into d values (1);\n/|321|654") << "after the retired order 3 and 4";
    EXPECT_TRUE(Item<QPlainTextEdit>("editScript_Script")->toPlainText().isEmpty());
    EXPECT_TRUE(UDialogos::Pedidos().isEmpty());
}

// Type 4 moves the block to 3. An object name there must carry a file extension. The refused text
// is still cleared from the box, and the retry with "pkg_com.pck" lands at block 3, order 2, after
// pkg_vendas.pck.
TEST_F(JanelasTest, TypedObjectNameWithoutExtensionIsRefused)
{
    Abre();
    Visualiza("PROJ", "2.0");
    Combo("comboScript_TipoS")->SetValor(4);
    Item<QPlainTextEdit>("editScript_Script")->setPlainText("pkg_sem_extensao");
    const QStringList antes = Scripts();
    Clica("btnScript_Incluir");
    EXPECT_EQ(Scripts(), antes);
    ASSERT_EQ(UDialogos::Pedidos().size(), 1);
    EXPECT_EQ(UDialogos::Pedidos()[0].Titulo, "Aviso");
    EXPECT_EQ(UDialogos::Pedidos()[0].Texto, "Você deve informar a extensão do arquivo relativo!");
    EXPECT_TRUE(Item<QPlainTextEdit>("editScript_Script")->toPlainText().isEmpty());

    Item<QPlainTextEdit>("editScript_Script")->setPlainText("pkg_com.pck");
    Clica("btnScript_Incluir");
    EXPECT_EQ(Scripts().last(), "3|2|4|pkg_com.pck|0|0");
}

// The Changelog tab is selected first to show that the insert switches back to the Scripts tab
// (index 0). The empty box inserts a placeholder row at order 5 and opens its script cell for
// editing, without any dialog.
TEST_F(JanelasTest, EmptyStatementScriptLeavesThePlaceholderInEditMode)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    janela->PosicionaTabCL();
    Clica("btnScript_Incluir");
    EXPECT_EQ(Scripts().at(3), "2|5|1|---INFORME AQUI O SEU SCRIPT---|0|0");
    EXPECT_EQ(janela->Abas()->currentIndex(), 0);
    EXPECT_TRUE(janela->GridScripts()->Editando());
    const QModelIndex atual = janela->GridScripts()->Atual();
    EXPECT_EQ(atual.column(), TScriptsModel::ColScript);
    EXPECT_EQ(janela->Scripts()->Linha(atual)->Ordem, 5);
    EXPECT_TRUE(UDialogos::Pedidos().isEmpty());

    // Typing and posting replaces the placeholder in the catalogue.
    auto* editor = qobject_cast<QPlainTextEdit*>(janela->GridScripts()->Delegate()->Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->size(), QSize(480, 320));
    editor->setPlainText("select 2 from dual;\n/");
    janela->GridScripts()->Grava();
    EXPECT_EQ(Scripts().at(3), "2|5|1|select 2 from dual;\n/|0|0");
}

// Type 5 with an empty box opens a multi-file chooser instead of inserting. The empty list given
// as the answer stands for a cancelled chooser, so nothing is inserted.
TEST_F(JanelasTest, UserScriptWithAnEmptyBoxAsksForFilesAndCancellingInsertsNothing)
{
    Abre();
    Visualiza("PROJ", "2.0");
    Combo("comboScript_TipoS")->SetValor(5);
    const QStringList antes = Scripts();
    UDialogos::SetNextAnswer(QStringList());
    Clica("btnScript_Incluir");
    ASSERT_EQ(UDialogos::Pedidos().size(), 1);
    EXPECT_EQ(UDialogos::Pedidos()[0].Tipo, UDialogos::TTipoPedido::Arquivos);
    EXPECT_TRUE(UDialogos::Pedidos()[0].Filtro.startsWith("Todos Tipos (*.pck *.trg *.prc *.sql *.pdc);;Pacotes"));
    EXPECT_EQ(Scripts(), antes);
}

// Type 4 sends the files to block 3 after order 1. Pedidos()[0] is the file chooser and [1] the
// warning. a.sql gets order 2. The name with a space is not inserted and is only listed in the
// warning. The .jar is stored as a command entry at order 3.
TEST_F(JanelasTest, SeveralFilesAreInsertedAndTheirProblemsReportedInOneBox)
{
    const QTemporaryDir arquivos;
    for (const char* nome : {"a.sql", "b c.sql", "lib.jar"})
        WriteFile(arquivos.filePath(nome), "conteudo");
    Abre();
    Visualiza("PROJ", "2.0");
    Combo("comboScript_TipoS")->SetValor(4);
    UDialogos::SetNextAnswer(
        QStringList {arquivos.filePath("a.sql"), arquivos.filePath("b c.sql"), arquivos.filePath("lib.jar")});
    Clica("btnScript_Incluir_load");
    EXPECT_EQ(Scripts().mid(3),
        (QStringList {"3|1|4|pkg_vendas.pck|0|0", "3|2|4|a.sql|0|0",
            "3|3|4|#<cmd>plugin lua -LOADJAVA lib.jar</cmd><file>lib.jar</file>|0|0"}));
    ASSERT_EQ(UDialogos::Pedidos().size(), 2);
    const UDialogos::TPedido& aviso = UDialogos::Pedidos()[1];
    EXPECT_EQ(aviso.Titulo, "Atenção");
    EXPECT_EQ(aviso.Icone, QMessageBox::Warning);
    // Lines of the warning are joined with "\r\n", with a blank line before the closing request.
    EXPECT_EQ(aviso.Texto,
        "Detectado possíveis erros nos seguintes arquivos:\r\n"
        "  Arq. b c.sql:  não pode contar espaços em branco\r\n"
        "\r\n"
        "Por favor revise os scripts adicionados.");
}

// The files are inserted in the order they were chosen: ok.sql at order 5 and x.sql at 6. CRLF
// becomes LF and the trailing line break is dropped. x.sql lacks the closing "/", yet it is still
// inserted and only reported.
TEST_F(JanelasTest, StatementFileWithoutClosingSlashIsInsertedAndReported)
{
    const QTemporaryDir arquivos;
    WriteFile(arquivos.filePath("x.sql"), "update t set a = 1;\r\n");
    WriteFile(arquivos.filePath("ok.sql"), "begin\r\n  null;\r\nend;\r\n/\r\n");
    Abre();
    Visualiza("PROJ", "2.0");
    UDialogos::SetNextAnswer(QStringList {arquivos.filePath("ok.sql"), arquivos.filePath("x.sql")});
    Clica("btnScript_Incluir_load");
    EXPECT_EQ(
        Scripts().mid(3, 2), (QStringList {"2|5|1|begin\n  null;\nend;\n/|0|0", "2|6|1|update t set a = 1;|0|0"}));
    ASSERT_EQ(UDialogos::Pedidos().size(), 2);
    EXPECT_EQ(UDialogos::Pedidos()[1].Texto,
        "Detectado possíveis erros nos seguintes arquivos:\r\n"
        "  Arq. x.sql: Falta / no fim do comando.\r\n"
        "\r\n"
        "Por favor revise os scripts adicionados.");
}

// The answer callback fills SynEdit1 inside the real log dialog and then accepts it. The entry
// gets order 4, the typed text, the value 7 from editScript_Atend and the client placeholder. The
// window switches to the ChangeLogs tab without leaving the grid editing.
TEST_F(JanelasTest, ChangeLogEntryTakesTheTextTypedInTheLogDialog)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    // Combo value 1 is stored as type code "M"; the next test's value 2 is stored as "C".
    Combo("comboCL_Tipo")->SetValor(1);
    Item<QSpinBox>("editScript_Atend")->setValue(7);
    UDialogos::SetNextAnswer([](const UDialogos::TPedido& APedido) {
        APedido.Dialogo->findChild<QPlainTextEdit*>("SynEdit1")->setPlainText("linha 1\nlinha 2");
        return QVariant(int(QDialog::Accepted));
    });
    Clica("btnIncluirLog");
    EXPECT_EQ(ChangeLogs().last(), "4|M|linha 1\nlinha 2");
    EXPECT_EQ(janela->Abas()->currentIndex(), 2);
    EXPECT_FALSE(janela->GridChangeLogs()->Editando());
    EXPECT_EQ(Consulta("SELECT ATENDIMENTO, CCLIECHGL FROM SCRCHGL WHERE NORDECHGL = 4"), QStringList {"7|<Cliente>"});
}

// Even a rejected dialog adds the entry, but with the placeholder comment instead of the typed
// text, and it leaves the new row open for editing.
TEST_F(JanelasTest, CancelledLogDialogStillInsertsTheEntryWithThePlaceholder)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    Combo("comboCL_Tipo")->SetValor(2);
    UDialogos::SetNextAnswer([](const UDialogos::TPedido& APedido) {
        APedido.Dialogo->findChild<QPlainTextEdit*>("SynEdit1")->setPlainText("descartado");
        return QVariant(int(QDialog::Rejected));
    });
    Clica("btnIncluirLog");
    EXPECT_EQ(ChangeLogs().last(), "4|C|---INFORME AQUI O SEU COMENTARIO---");
    EXPECT_TRUE(janela->GridChangeLogs()->Editando());
}

// The first block tries moves past the ends: order 1 up, the last script of block 2 down, and the
// only script of block 3 both ways. None of them may change the grid.
TEST_F(JanelasTest, ScriptOrderCommandsSwapWithinTheBlockAndStopAtItsEnds)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    const QStringList inicial = Grade(janela, 0);
    Seleciona(janela, 2, 1);
    Clica("btnScript_OrdemAntes");
    Seleciona(janela, 2, 4);
    Clica("btnScript_OrdemDepois");
    Seleciona(janela, 3, 1);
    Clica("btnScript_OrdemDepois");
    Clica("btnScript_OrdemAntes");
    EXPECT_EQ(Grade(janela, 0), inicial);

    // Moving order 2 down swaps it with order 4, skipping the retired 3. The texts swap while the
    // order numbers stay, so the moved script is now PROJ_2.0_2_4.
    Seleciona(janela, 2, 2);
    Clica("btnScript_OrdemDepois");
    EXPECT_EQ(
        Grade(janela, 0), (QStringList {"1:update a set x = 1;\n/", "2:delete c;\n/", "4:create table b (x int);\n/"}));
    const TLinhaScript* atual = janela->Scripts()->Linha(janela->GridScripts()->Atual());
    ASSERT_NE(atual, nullptr);
    EXPECT_EQ(atual->Id, "PROJ_2.0_2_4") << "the moved script stays current with its new ID";
    // Two moves up take that script from 4 to 2 and then to 1. The retired row keeps order 3
    // throughout.
    Clica("btnScript_OrdemAntes");
    Clica("btnScript_OrdemAntes");
    EXPECT_EQ(
        Grade(janela, 0), (QStringList {"1:create table b (x int);\n/", "2:update a set x = 1;\n/", "4:delete c;\n/"}));
    EXPECT_EQ(Consulta("SELECT NORDESCRI FROM SCRSCRI WHERE CSITUSCRI = 'I'"), QStringList {"3"});
}

TEST_F(JanelasTest, ChangeLogOrderAndDeleteCommands)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    // Each move swaps comments and type codes with the neighbour and keeps the moved entry
    // current. Trace: N goes from 1 to 2, then from 2 to 3, the third move down at the end changes
    // nothing, then it goes up to 2 and down to 3 again. The confirmed delete then removes
    // "primeira", leaving orders 1 and 2.
    janela->GridChangeLogs()->SetAtual(janela->ChangeLogs()->index(0, 0));
    Clica("btnCL_OrdemDepois");
    EXPECT_EQ(ChangeLogs(), (QStringList {"1|M|segunda", "2|N|primeira", "3|X|terceira"}));
    Clica("btnCL_OrdemDepois");
    Clica("btnCL_OrdemDepois");
    EXPECT_EQ(ChangeLogs(), (QStringList {"1|M|segunda", "2|X|terceira", "3|N|primeira"}));
    Clica("btnCL_OrdemAntes");
    EXPECT_EQ(ChangeLogs(), (QStringList {"1|M|segunda", "2|N|primeira", "3|X|terceira"}));
    Clica("btnCL_OrdemDepois");
    UDialogos::SetNextAnswer(int(QMessageBox::Yes));
    Clica("btnCL_Excluir");
    EXPECT_EQ(ChangeLogs(), (QStringList {"1|M|segunda", "2|X|terceira"}));
}

// The extended-include button neither inserts the typed script nor opens any dialog. btnSair
// closes the main window, and with it every artifacts window.
TEST_F(JanelasTest, ExtendedIncludeDoesNothingAndSairClosesTheWindow)
{
    TFMain& principal = Abre();
    Visualiza("PROJ", "2.0");
    Item<QPlainTextEdit>("editScript_Script")->setPlainText("select 1 from dual;\n/");
    const QStringList antes = Scripts();
    Clica("tbScriptsCaptionButtons0");
    EXPECT_EQ(Scripts(), antes);
    EXPECT_TRUE(UDialogos::Pedidos().isEmpty());
    Clica("btnSair");
    EXPECT_FALSE(principal.isVisible());
    EXPECT_TRUE(principal.ListArtefatos().isEmpty());
}

// Answering No leaves all four rows. The question names the script by its id. After Yes, the
// remaining orders 1 and 4 are not renumbered.
TEST_F(JanelasTest, DeleteAsksForConfirmation)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    Seleciona(janela, 2, 2);
    UDialogos::SetNextAnswer(int(QMessageBox::No));
    Clica("btnScript_Excluir");
    ASSERT_EQ(UDialogos::Pedidos().size(), 1);
    EXPECT_EQ(UDialogos::Pedidos()[0].Titulo, "Confirmação");
    EXPECT_EQ(UDialogos::Pedidos()[0].Texto, "Confirma exclusão do Registro?\nPROJ_2.0_2_2");
    EXPECT_EQ(UDialogos::Pedidos()[0].Icone, QMessageBox::Question);
    EXPECT_EQ(Scripts().size(), 4);
    UDialogos::SetNextAnswer(int(QMessageBox::Yes));
    Clica("btnScript_Excluir");
    EXPECT_EQ(Scripts(),
        (QStringList {"2|1|1|update a set x = 1;\n/|0|0", "2|4|1|delete c;\n/|0|0", "3|1|4|pkg_vendas.pck|0|0"}));
}

// Version 1.0 has no rows, so the delete and order commands do nothing and ask nothing.
TEST_F(JanelasTest, DeleteOnAnEmptyVersionAsksNothing)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "1.0");
    Clica("btnScript_Excluir");
    Clica("btnCL_Excluir");
    Clica("btnScript_OrdemDepois");
    Clica("btnCL_OrdemAntes");
    EXPECT_TRUE(UDialogos::Pedidos().isEmpty());
    EXPECT_EQ(janela->Scripts()->rowCount(), 0);
}

// The first click gets no answer, which stands for a cancelled folder chooser, so only that one
// request is logged. Packaged objects are copied from the project's CTRUN file location, under
// "packages".
TEST_F(JanelasTest, GenerationCommandsWriteIntoTheChosenFolderAndOpenIt)
{
    const QTemporaryDir saida;
    const QTemporaryDir repositorio;
    QDir(repositorio.path()).mkpath("packages");
    WriteFile(repositorio.filePath("packages/pkg_vendas.pck"), "create package pkg_vendas;\n/\n");
    catalogo.SetProjectLocation("PROJ", {{"CTRUN", "file://" + repositorio.path()}});
    TFMain& principal = Abre();
    Visualiza("PROJ", "2.0");
    ClicaEEspera("btnScripts_GerarS");
    ASSERT_EQ(UDialogos::Pedidos().size(), 1) << "cancelled: nothing more";
    UDialogos::LimpaPedidos();

    UDialogos::SetNextAnswer(saida.filePath("script"));
    ClicaEEspera("btnScripts_GerarS");
    EXPECT_TRUE(QFileInfo::exists(saida.filePath("script/Script_2.0.pdc")));
    EXPECT_TRUE(QFileInfo::exists(saida.filePath("script/pkg_vendas.pck")));
    EXPECT_FALSE(QFileInfo::exists(saida.filePath("script/Changelogs_2.0.pt.txt")));
    ASSERT_EQ(UDialogos::Pedidos().size(), 2);
    EXPECT_EQ(UDialogos::Pedidos()[1].Tipo, UDialogos::TTipoPedido::AbrePasta);
    // The folder opened afterwards is the chosen path with a trailing "/".
    EXPECT_EQ(UDialogos::Pedidos()[1].Texto, saida.filePath("script") + "/");

    UDialogos::SetNextAnswer(saida.filePath("cl"));
    ClicaEEspera("btnCL_GeraCL");
    EXPECT_TRUE(QFileInfo::exists(saida.filePath("cl/Changelogs_2.0.pt.txt")));
    EXPECT_FALSE(QFileInfo::exists(saida.filePath("cl/Script_2.0.pdc")));
    // Pedidos()[2] is the chooser of the change-log command; its text is the folder it starts in.
    EXPECT_EQ(UDialogos::Pedidos()[2].Texto, saida.filePath("script")) << "the chooser reopens at the last folder";

    // The main-window command generates both outputs for the version chosen in the combo, here
    // 1.0, rather than for the open window.
    Combo("comboVersoes")->SetValor(QString("1.0"));
    UDialogos::SetNextAnswer(saida.filePath("ambos"));
    ClicaEEspera("btnGerarScriptChl");
    EXPECT_TRUE(QFileInfo::exists(saida.filePath("ambos/Script_1.0.pdc")));
    EXPECT_TRUE(QFileInfo::exists(saida.filePath("ambos/Changelogs_1.0.es.txt")));

    // Closing the main window stores the last chosen folder in the settings.
    principal.close();
    EXPECT_EQ(QSettings("Halvorn S.R.L", "Brimlow").value("Geral/cxShellBrowserDialog1.Path").toString(),
        saida.filePath("ambos"));
}

// VAZIO has no version, so generation fails. Pedidos()[1] is a critical message with some text,
// after which the main window can still open a version.
TEST_F(JanelasTest, GenerationErrorsAreShownAndTheWindowStaysUsable)
{
    Abre();
    Combo("comboProjeto")->SetValor(QString("VAZIO"));
    const QTemporaryDir saida;
    UDialogos::SetNextAnswer(saida.path());
    ClicaEEspera("btnGerarScriptChl");
    ASSERT_EQ(UDialogos::Pedidos().size(), 2);
    EXPECT_EQ(UDialogos::Pedidos()[1].Icone, QMessageBox::Critical);
    EXPECT_FALSE(UDialogos::Pedidos()[1].Texto.isEmpty());
    EXPECT_NE(Visualiza("PROJ", "2.0"), nullptr);
}

TEST_F(JanelasTest, CellsPostTheirChangeAtOnce)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    TScriptsModel* scripts = janela->Scripts();
    const QModelIndex grupo = scripts->index(0, 0);
    // Row 1 of group 0 is the order-2 script of block 2. Each setData is written at once:
    // ColChamado feeds ATENDIMENTO, which shows 99 in the fifth field.
    EXPECT_TRUE(scripts->setData(scripts->index(1, TScriptsModel::ColChamado, grupo), 99));
    EXPECT_TRUE(scripts->setData(scripts->index(1, TScriptsModel::ColScript, grupo), "novo;\n/"));
    EXPECT_FALSE(scripts->flags(scripts->index(1, TScriptsModel::ColOrdem, grupo)) & Qt::ItemIsEditable);
    EXPECT_FALSE(scripts->flags(scripts->index(1, TScriptsModel::ColLiquibase, grupo)) & Qt::ItemIsEditable);
    EXPECT_EQ(Scripts().at(1), "2|2|2|novo;\n/|99|0");

    TChangeLogsModel* entradas = janela->ChangeLogs();
    EXPECT_TRUE(entradas->setData(entradas->index(0, TChangeLogsModel::ColModulo), "Folha"));
    // The type cell accepts the code "C" and displays it as CORREÇÃO.
    EXPECT_TRUE(entradas->setData(entradas->index(0, TChangeLogsModel::ColTipo), "C"));
    EXPECT_EQ(entradas->index(0, TChangeLogsModel::ColTipo).data().toString(), "CORREÇÃO");
    EXPECT_EQ(Consulta("SELECT CTIPOCHGL, CMODUCHGL FROM SCRCHGL WHERE NORDECHGL = 1"), QStringList {"C|Folha"});
}

TEST_F(JanelasTest, RefusedPostIsReportedAndTheCellKeepsItsValue)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    // The SQLite trigger aborts every update of SCRSCRI with 'recusado', so any post to a script
    // cell fails.
    catalogo.Session().Execute(
        "CREATE TRIGGER recusa BEFORE UPDATE ON SCRSCRI BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    const QModelIndex celula = janela->Scripts()->index(0, TScriptsModel::ColScript, janela->Scripts()->index(0, 0));
    EXPECT_FALSE(janela->Scripts()->setData(celula, "x"));
    EXPECT_EQ(celula.data(Qt::EditRole).toString(), "update a set x = 1;\n/");
    // Told once the cell's editor has closed.
    QTRY_COMPARE(UDialogos::Pedidos().size(), 1);
    EXPECT_TRUE(UDialogos::Pedidos()[0].Texto.contains("recusado"));
}

TEST_F(JanelasTest, GridLayoutsAreRestoredWhenTheVersionIsOpenedAgain)
{
    TFMain& principal = Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    // The hidden column, the section width and the scripts filter are each changed before closing,
    // and each must come back when 2.0 is reopened. The change-log grid keeps its own empty
    // filter.
    janela->GridScripts()->setColumnHidden(TScriptsModel::ColLiquibase, true);
    janela->GridChangeLogs()->header()->resizeSection(TChangeLogsModel::ColModulo, 321);
    janela->GridScripts()->parentWidget()->findChild<QLineEdit*>("filtro")->setText("DELETE");
    janela->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(principal.ListArtefatos().isEmpty());
    janela = Visualiza("PROJ", "2.0");
    EXPECT_TRUE(janela->GridScripts()->isColumnHidden(TScriptsModel::ColLiquibase));
    EXPECT_EQ(janela->GridChangeLogs()->header()->sectionSize(TChangeLogsModel::ColModulo), 321);
    EXPECT_EQ(janela->GridScripts()->Filtro(), "DELETE");
    EXPECT_EQ(janela->GridChangeLogs()->Filtro(), "");
}

// Matching ignores letter case ("pkg_VENDAS" finds pkg_vendas.pck), and a group with no matching
// script disappears. The filter survives Atualiza, and an empty filter shows all four scripts
// again.
TEST_F(JanelasTest, FilterShowsTheMatchingRowsAndTheirGroupsAcrossRefreshes)
{
    Abre();
    TFArtefatos* janela = Visualiza("PROJ", "2.0");
    TGradeArtefatos* grade = janela->GridScripts();
    const QAbstractItemModel* model = grade->model();
    const auto visiveis = [&] {
        QStringList linhas;
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex grupo = model->index(g, 0);
            for (int r = 0; r < model->rowCount(grupo); ++r)
                linhas << model->index(r, TScriptsModel::ColId, grupo).data().toString();
        }
        return linhas;
    };
    grade->SetFiltro("pkg_VENDAS");
    EXPECT_EQ(visiveis(), QStringList {"PROJ_2.0_3_1"});
    EXPECT_EQ(model->rowCount(), 1) << "the block 2 group has no match";
    grade->SetFiltro("table");
    janela->Atualiza();
    EXPECT_EQ(visiveis(), QStringList {"PROJ_2.0_2_2"});
    grade->SetFiltro("");
    EXPECT_EQ(visiveis().size(), 4);
}

TEST_F(JanelasTest, ClosingTheMainWindowClosesEveryArtifactsWindow)
{
    TFMain& principal = Abre();
    Visualiza("PROJ", "2.0");
    Visualiza("PROJ", "1.0");
    // Closing the main window closes both artifacts windows, and the column layouts of both grids
    // are found in the settings afterwards.
    principal.close();
    EXPECT_TRUE(principal.ListArtefatos().isEmpty());
    EXPECT_TRUE(QSettings("Halvorn S.R.L", "Tessmar").contains("gridScripts/Colunas"));
    EXPECT_TRUE(QSettings("Halvorn S.R.L", "Tessmar").contains("gridChangeLogs/Colunas"));
}

// The user name must be non-empty and at most 15 characters, and the database time must be within
// 5 seconds of the local clock.
TEST_F(JanelasTest, ServicesOfferedToTheArtifactsWindows)
{
    TFMain& principal = Abre();
    const QString usuario = principal.GetUsuario();
    EXPECT_FALSE(usuario.isEmpty());
    EXPECT_LE(usuario.size(), 15);
    EXPECT_LE(qAbs(principal.GetDataBanco().secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(principal.GetMain(), &principal);
}

TEST(NomeEstacao, ComputerNameUpTo15Characters)
{
    // An empty name yields "<<ERROR>>". Longer names are cut to their first 15 characters, so the
    // 17-character "ESTACAO-123456XYZ" loses "YZ".
    EXPECT_EQ(NomeEstacao(""), "<<ERROR>>");
    EXPECT_EQ(NomeEstacao("ESTACAO-123456X"), "ESTACAO-123456X");
    EXPECT_EQ(NomeEstacao("ESTACAO-123456XYZ"), "ESTACAO-123456X");
}

// ---------------------------------------------------------------------------------------

class LogonTest : public JanelaFixture {
protected:
    // The ini file next to the executable is removed so that logon falls back to the
    // registry-style settings.
    LogonTest() { QFile::remove(exeDir.filePath("Brimlow.ini")); }
};

TEST_F(LogonTest, StoredAliasIsTriedWhenTheSettingsLogonFails)
{
    // The catalogue path is given only through QSettings. After closing, it is kept under the
    // exact key "Geral/DataBaseName", and no upper-case variant is written.
    QSettings("Halvorn S.R.L", "Brimlow").setValue("Geral/DataBaseName", catalogo.File());
    TFMain& principal = Abre();
    EXPECT_TRUE(principal.OSScript().Connected());
    EXPECT_EQ(principal.findChild<QLabel*>("painelConexao")->text(), "Conectado@[" + catalogo.File() + "]");
    principal.close();
    QSettings settings("Halvorn S.R.L", "Brimlow");
    EXPECT_EQ(settings.value("Geral/DataBaseName").toString(), catalogo.File());
    EXPECT_FALSE(settings.contains("Geral/DATABASENAME"));
}

TEST_F(LogonTest, WithoutAnyCatalogueTheCreationFailsWithTheAlertText)
{
    // The path names a file that does not exist, so constructing TFMain throws ECatalogueError.
    // Reaching FAIL means a logon succeeded.
    QSettings("Halvorn S.R.L", "Brimlow").setValue("Geral/DATABASENAME", exeDir.filePath("nenhum.sqlite"));
    try {
        TFMain principal;
        FAIL() << "logged on";
    } catch (const ECatalogueError& e) {
        EXPECT_TRUE(e.Message().startsWith("O Brimlow será finalizado.\r\n"
                                           "Verifique a configuração do DatabaseName no registro do Windows em:\r\n"
                                           "(CURRUSER) Halvorn S.R.L->Brimlow->Geral\r"));
        EXPECT_TRUE(e.Message().contains("nenhum.sqlite"));
    }
}

} // namespace
