/*
 * Runs the window for one project version's artefacts: a tree grid of scripts (with group rows),
 * an artefacts table and a flat grid of change-log entries, each editable grid under a toolbar
 * with delete, save, cancel, reload, undo and a filter. Cell edits post through the models into
 * FManutencao. A refused post reopens the cell's editor, and a conflict re-reads the row and asks
 * whether to reapply the value. A successful post leaves one level of undo. Outside change notices
 * set FRecarregar, and the reload waits while a cell is in edit or a modal window is open. Each
 * grid's columns and filter are restored on opening and saved on close, under the grid's object
 * name.
 */
#include "ui/UArtefatos.h"

#include "liquibase/UArtefatoChangeSetXML.h"
#include "ui/UArtefatoScriptChangeSet.h"
#include "ui/UArtefatosModelos.h"
#include "ui/UConflito.h"
#include "ui/UDialogos.h"
#include "ui/UGradeArtefatos.h"
#include "ui/UIMain.h"

#include "frame/UErros.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

namespace {

// Organization and application keys for QSettings, under which RestauraLayouts and SalvaLayouts
// keep each grid's layout; changing either one loses every layout already saved.
const QString C_EMPRESA = QStringLiteral("Halvorn S.R.L");
const QString C_LAYOUTS = QStringLiteral("Tessmar");
// How soon a reload that had to wait (a cell in edit, a question open) is tried again.
constexpr int C_ESPERA_RECARGA_MS = 300;

// The question names the row on its second line, so that a wrong selection shows.
bool Confirma(QWidget* AParent, const QString& ARegistro)
{
    // Yes is the default button, and only Yes confirms; closing the box counts as No.
    return UDialogos::Mensagem(AParent, QMessageBox::Question, QStringLiteral("Confirmação"),
               QStringLiteral("Confirma exclusão do Registro?\n") + ARegistro, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::Yes)
        == QMessageBox::Yes;
}

// Gives 0 for an invalid index and for a row without a RowId (a group row), and callers read 0 as
// "no row".
qint64 RowIdDe(const QModelIndex& AIndex)
{
    return AIndex.isValid() ? AIndex.data(TRoles::RowId).toLongLong() : 0;
}

} // namespace

// Order matters here: the models get FManutencao before the first load; the tabs and navigators
// must exist before SetReadOnly walks their actions; and the layouts are restored last, once both
// grids have a loaded model.
TFArtefatos::TFArtefatos(
    IMain& AMain, TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao, bool AReadOnly)
    : QWidget(nullptr)
    , FMain(AMain)
    , FSession(ASession)
    , FIdProjeto(AIdProjeto)
    , FIdVersao(AIdVersao)
    , FManutencao(ASession, AIdProjeto, AIdVersao)
    , FAbas(new QTabWidget(this))
    , gridScripts(new TGradeArtefatos(this))
    , gridChangeLogs(new TGradeArtefatos(this))
    , FScripts(new TScriptsModel(this))
    , FChangeLogs(new TChangeLogsModel(this))
    , FDesfazer(new QAction(QStringLiteral("Desfazer"), this))
    , FRecarga(new QTimer(this))
{
    QString caption = QStringLiteral("Artefatos da Versão") + QStringLiteral("[%1-%2]").arg(AIdProjeto, AIdVersao);
    if (AReadOnly)
        caption += QStringLiteral("<<<SOMENTE LEITURA>>>");
    setWindowTitle(caption);

    gridScripts->setObjectName(QStringLiteral("gridScripts"));
    gridChangeLogs->setObjectName(QStringLiteral("gridChangeLogs"));
    gridChangeLogs->setRootIsDecorated(false);
    FScripts->SetManutencao(&FManutencao);
    FChangeLogs->SetManutencao(&FManutencao);
    // A refused post is settled once its editor has closed.
    connect(FScripts, &TScriptsModel::Erro, this,
        [this](const QModelIndex& AIndex, const QVariant& AValor, const QString& AMensagem) {
            // Deferred with a zero timer so the error shows after the delegate's commit has
            // returned; the persistent index keeps pointing at the same cell if rows move in
            // between.
            QTimer::singleShot(0, this, [this, indice = QPersistentModelIndex(AIndex), AValor, AMensagem] {
                ErroAoGravar(gridScripts, indice, AValor, AMensagem);
            });
        });
    connect(FChangeLogs, &TChangeLogsModel::Erro, this,
        [this](const QModelIndex& AIndex, const QVariant& AValor, const QString& AMensagem) {
            QTimer::singleShot(0, this, [this, indice = QPersistentModelIndex(AIndex), AValor, AMensagem] {
                ErroAoGravar(gridChangeLogs, indice, AValor, AMensagem);
            });
        });
    connect(FScripts, &TScriptsModel::Conflito, this,
        [this](const TIdentidade& ALinha, int AColuna, const QVariant& AValor) {
            // The signal's references are copied into the deferred call by value, so they outlive
            // the emission.
            QTimer::singleShot(0, this, [=, this] { ConflitoScript(ALinha, AColuna, AValor); });
        });
    connect(FChangeLogs, &TChangeLogsModel::Conflito, this,
        [this](const TIdentidade& ALinha, int AColuna, const QVariant& AValor) {
            QTimer::singleShot(0, this, [=, this] { ConflitoCL(ALinha, AColuna, AValor); });
        });
    // gridScriptsLIQUIBASE_CHANGESET_XMLPropertiesButtonClick
    connect(gridScripts->Delegate(), &TDelegateArtefatos::ElipseClicada, this, [this] {
        // Catalogue errors from the editor become a message box instead of leaving the slot.
        try {
            ShowChangeSet();
        } catch (const EBrimlowError& e) {
            MostraErro(e.Message());
        }
    });
    connect(FScripts, &TScriptsModel::Postado, this, &TFArtefatos::PostadoScript);
    connect(FChangeLogs, &TChangeLogsModel::Postado, this, &TFArtefatos::PostadoCL);
    // Single-shot, so each start() restarts the 300 ms wait and repeated waits collapse into one
    // retry.
    FRecarga->setSingleShot(true);
    FRecarga->setInterval(C_ESPERA_RECARGA_MS);
    connect(FRecarga, &QTimer::timeout, this, &TFArtefatos::RecarregaPendente);
    FDesfazer->setObjectName(QStringLiteral("desfazer"));
    FDesfazer->setShortcut(QKeySequence::Undo);
    // The undo shortcut is active only while focus is in this window, so several artefact windows
    // open at once do not compete for it; adding the action to the widget is what makes the
    // shortcut fire.
    FDesfazer->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FDesfazer->setEnabled(false);
    connect(FDesfazer, &QAction::triggered, this, &TFArtefatos::Desfaz);
    addAction(FDesfazer);

    // Tab positions are relied on: PosicionaTabScripts selects index 0 and PosicionaTabCL selects
    // index 2, so inserting or reordering tabs breaks both.
    FAbas->addTab(CriaAba(
                      gridScripts, FNavegadorScripts, [this] { ExcluiScript(); }, [this] { AtualizaScripts(); }),
        QStringLiteral("Scripts"));
    auto* artefatos = new QTableView(FAbas);
    artefatos->setObjectName(QStringLiteral("gridArtefatos"));
    artefatos->setModel(new QStandardItemModel(artefatos));
    FAbas->addTab(artefatos, QStringLiteral("Artefatos"));
    FAbas->addTab(CriaAba(
                      gridChangeLogs, FNavegadorCL, [this] { ExcluiCL(); }, [this] { AtualizaChangeLogs(); }),
        QStringLiteral("ChangeLogs"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FAbas);

    gridScripts->SetModelo(FScripts);
    gridChangeLogs->SetModelo(FChangeLogs);
    // Both grids sort by Ordem ascending unless a saved header state replaces this in
    // RestauraLayouts, which then applies whatever indicator it restored.
    gridScripts->header()->setSortIndicator(TScriptsModel::ColOrdem, Qt::AscendingOrder);
    gridChangeLogs->header()->setSortIndicator(TChangeLogsModel::ColOrdem, Qt::AscendingOrder);
    for (TGradeArtefatos* grade : {gridScripts, gridChangeLogs}) {
        grade->setSortingEnabled(true);
        connect(grade->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
            HabilitaExcluir();
            emit LinhaAtualAlterada();
        });
    }
    connect(gridScripts, &TGradeArtefatos::ExclusaoPedida, this, [this] { ExcluiScript(); });
    connect(gridChangeLogs, &TGradeArtefatos::ExclusaoPedida, this, [this] { ExcluiCL(); });
    // A reload that waited because of an open editor runs 300 ms after the editor closes, instead
    // of waiting for the next notice.
    for (TGradeArtefatos* grade : {gridScripts, gridChangeLogs})
        connect(grade, &TGradeArtefatos::EdicaoEncerrada, this, [this] {
            if (FRecarregar)
                FRecarga->start();
        });
    // The initial load reads the catalogue; an error here propagates out of the constructor.
    AtualizaScripts();
    AtualizaChangeLogs();
    SetReadOnly(AReadOnly);
    FMain.AdicionaArtefato(this);
    RestauraLayouts();
}

// Builds one tab with the grid above its toolbar. ANavegador is passed by reference so
// FNavegadorScripts and FNavegadorCL are set for later use. The object names "excluir",
// "atualizar" and "filtro" are looked up by HabilitaExcluir, SetReadOnly and RestauraLayouts. Only
// Excluir and Atualizar go through the std::exception handler; Gravar and Cancelar call the grid
// directly.
QWidget* TFArtefatos::CriaAba(TGradeArtefatos* AGrade, QToolBar*& ANavegador, const std::function<void()>& AExclui,
    const std::function<void()>& AAtualiza)
{
    auto* aba = new QWidget(FAbas);
    ANavegador = new QToolBar(aba);
    ANavegador->setObjectName(AGrade->objectName() + QStringLiteral("Navegador"));
    ANavegador->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto executa = [this](const std::function<void()>& AAcao) {
        return [this, AAcao] {
            try {
                AAcao();
            } catch (const std::exception& e) {
                UDialogos::MostraErro(this, QString::fromUtf8(e.what()));
            }
        };
    };
    ANavegador->addAction(QStringLiteral("Excluir"), this, executa(AExclui))->setObjectName(QStringLiteral("excluir"));
    ANavegador->addAction(QStringLiteral("Gravar"), this, [AGrade] { AGrade->Grava(); })
        ->setObjectName(QStringLiteral("gravar"));
    ANavegador->addAction(QStringLiteral("Cancelar"), this, [AGrade] { AGrade->Cancela(); })
        ->setObjectName(QStringLiteral("cancelar"));
    ANavegador->addAction(QStringLiteral("Atualizar"), this, executa(AAtualiza))
        ->setObjectName(QStringLiteral("atualizar"));
    // The same FDesfazer action sits in both toolbars, so enabling or disabling it affects both
    // tabs at once.
    ANavegador->addAction(FDesfazer);
    // Each keystroke in the filter goes straight to the grid's SetFiltro; RestauraLayouts fills
    // this field, which applies the saved filter the same way.
    auto* filtro = new QLineEdit(ANavegador);
    filtro->setObjectName(QStringLiteral("filtro"));
    filtro->setPlaceholderText(QStringLiteral("Filtro"));
    filtro->setClearButtonEnabled(true);
    filtro->setMaximumWidth(240);
    connect(filtro, &QLineEdit::textChanged, AGrade, &TGradeArtefatos::SetFiltro);
    ANavegador->addWidget(filtro);
    auto* layout = new QVBoxLayout(aba);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(AGrade);
    layout->addWidget(ANavegador);
    return aba;
}

void TFArtefatos::MostraErro(const QString& AMensagem)
{
    UDialogos::MostraErro(this, AMensagem);
}

void TFArtefatos::SetReadOnly(bool AValue)
{
    // Read-only turns off every toolbar action except Atualizar and undo; undo is then set from
    // PodeDesfazer, which is false while read-only, and the scripts' Excluir is re-checked.
    FReadOnly = AValue;
    FScripts->SetReadOnly(AValue);
    FChangeLogs->SetReadOnly(AValue);
    for (QToolBar* navegador : {FNavegadorScripts, FNavegadorCL})
        for (QAction* acao : navegador->actions())
            if (acao->objectName() != QLatin1String("atualizar") && acao != FDesfazer)
                acao->setEnabled(!AValue);
    FDesfazer->setEnabled(PodeDesfazer());
    HabilitaExcluir();
}

bool TFArtefatos::ScriptAtualEhGrupo() const
{
    return FScripts->EhGrupo(gridScripts->Atual());
}

void TFArtefatos::HabilitaExcluir()
{
    // Only the scripts toolbar is checked: its Excluir is off on group rows, while the change-log
    // Excluir follows read-only alone.
    if (QAction* excluir = FNavegadorScripts->findChild<QAction*>(QStringLiteral("excluir")))
        excluir->setEnabled(!FReadOnly && !ScriptAtualEhGrupo());
}

bool TFArtefatos::PodeDesfazer() const
{
    return !FReadOnly && FRestaura != nullptr;
}

void TFArtefatos::GuardaDesfazer(std::function<bool()> ARestaura)
{
    // Replaces any earlier undo, so only the last successful post can be undone.
    FRestaura = std::move(ARestaura);
    FDesfazer->setEnabled(PodeDesfazer());
}

void TFArtefatos::Desfaz()
{
    if (!PodeDesfazer())
        return;
    // One level: whatever happens, the edit is no longer there to undo.
    const std::function<bool()> restaura = std::exchange(FRestaura, nullptr);
    FDesfazer->setEnabled(false);
    try {
        if (!restaura())
            UDialogos::Mensagem(this, QMessageBox::Warning, QStringLiteral("Atenção"),
                QStringLiteral("O registro foi alterado ou excluído depois da última edição; "
                               "nada foi desfeito."));
    } catch (const EBrimlowError& e) {
        MostraErro(e.Message());
    }
}

// After a successful script post, the row is re-read so other people's changes show. The undo
// closure holds both value sets by copy: it writes AAntes passing ADepois as the expected values,
// and on success returns to the Scripts tab, reloads and puts the cursor back on the edited cell.
void TFArtefatos::PostadoScript(
    const TIdentidade& ALinha, int AColuna, const TScriptEditavel& AAntes, const TScriptEditavel& ADepois)
{
    // What others changed in the other cells shows at once.
    if (const std::optional<TLinhaScript> linha = LeScript(FSession, ALinha))
        FScripts->AtualizaLinha(*linha);
    GuardaDesfazer([this, ALinha, AColuna, AAntes, ADepois] {
        // A result other than Gravado (for example, the row has changed again) makes the undo
        // report that nothing was undone.
        if (FManutencao.GravaScript(ALinha, ADepois, AAntes) != TResultadoGravacao::Gravado)
            return false;
        PosicionaTabScripts();
        AtualizaScripts(ALinha.RowId);
        gridScripts->SetAtual(FScripts->IndexDe(ALinha.RowId, AColuna));
        return true;
    });
}

// Does for change-log posts what PostadoScript does for scripts, with the Change Logs tab and
// grid.
void TFArtefatos::PostadoCL(
    const TIdentidade& ALinha, int AColuna, const TChangeLogEditavel& AAntes, const TChangeLogEditavel& ADepois)
{
    if (const std::optional<TLinhaChangeLog> linha = LeChangeLog(FSession, ALinha))
        FChangeLogs->AtualizaLinha(*linha);
    GuardaDesfazer([this, ALinha, AColuna, AAntes, ADepois] {
        if (FManutencao.GravaChangeLog(ALinha, ADepois, AAntes) != TResultadoGravacao::Gravado)
            return false;
        PosicionaTabCL();
        AtualizaChangeLogs(ALinha.RowId);
        gridChangeLogs->SetAtual(FChangeLogs->IndexDe(ALinha.RowId, AColuna));
        return true;
    });
}

// Runs after the editor has closed, through the deferred call in the constructor; in read-only
// mode only the message shows.
void TFArtefatos::ErroAoGravar(
    TGradeArtefatos* AGrade, const QPersistentModelIndex& AIndex, const QVariant& AValor, const QString& AMensagem)
{
    MostraErro(AMensagem);
    // What was typed is not lost with the failure: it waits in the cell's editor.
    if (!FReadOnly)
        AGrade->EditaDeNovo(AIndex, AValor);
}

// Settles a script conflict. It re-reads the row, shows it, and asks whether to reapply the value.
// The new values are the current row with only cell AColuna replaced, written with the current row
// as the expected state. If the row changes again before that write, the loop re-reads and asks
// again. A row that has gone reloads the list instead, and a success records undo against the
// values just read.
void TFArtefatos::ConflitoScript(const TIdentidade& ALinha, int AColuna, const QVariant& AValor)
{
    try {
        for (;;) {
            const std::optional<TLinhaScript> atual = LeScript(FSession, ALinha);
            if (!atual) {
                AtualizaScripts();
                AvisaAlteradoPorOutro(this, QStringLiteral("O script não existe mais; a lista foi recarregada."));
                return;
            }
            FScripts->AtualizaLinha(*atual);
            if (!ReaplicaSobreOutro(this))
                return;
            const TScriptEditavel novo = TScriptsModel::ComCelula(*atual, AColuna, AValor);
            if (FManutencao.GravaScript(ALinha, atual->Editavel(), novo) == TResultadoGravacao::Gravado) {
                PostadoScript(ALinha, AColuna, atual->Editavel(), novo);
                return;
            }
        }
    } catch (const EBrimlowError& e) {
        MostraErro(e.Message());
    }
}

// The change-log version of ConflitoScript, with the same loop and rules.
void TFArtefatos::ConflitoCL(const TIdentidade& ALinha, int AColuna, const QVariant& AValor)
{
    try {
        for (;;) {
            const std::optional<TLinhaChangeLog> atual = LeChangeLog(FSession, ALinha);
            if (!atual) {
                AtualizaChangeLogs();
                AvisaAlteradoPorOutro(
                    this, QStringLiteral("A entrada de change log não existe mais; a lista foi recarregada."));
                return;
            }
            FChangeLogs->AtualizaLinha(*atual);
            if (!ReaplicaSobreOutro(this))
                return;
            const TChangeLogEditavel novo = TChangeLogsModel::ComCelula(*atual, AColuna, AValor);
            if (FManutencao.GravaChangeLog(ALinha, atual->Editavel(), novo) == TResultadoGravacao::Gravado) {
                PostadoCL(ALinha, AColuna, atual->Editavel(), novo);
                return;
            }
        }
    } catch (const EBrimlowError& e) {
        MostraErro(e.Message());
    }
}

// An outside change notice: it marks a reload as pending and tries it at once, and
// RecarregaPendente decides whether it must wait.
void TFArtefatos::AvisoAlteracao()
{
    FRecarregar = true;
    RecarregaPendente();
}

void TFArtefatos::RecarregaPendente()
{
    if (!FRecarregar)
        return;
    // A reload closes a cell's editor and may take the row a question is about: it waits.
    if (gridScripts->Editando() || gridChangeLogs->Editando() || QApplication::activeModalWidget()) {
        FRecarga->start();
        return;
    }
    // Cleared before loading, so a failed load leaves nothing pending and the next notice triggers
    // it again.
    FRecarregar = false;
    try {
        Atualiza();
    } catch (const EBrimlowError&) {
        // The connection's state shows in the status bar; the next notice reloads.
    }
}

void TFArtefatos::PosicionaTabScripts()
{
    FAbas->setCurrentIndex(0);
}

void TFArtefatos::PosicionaTabCL()
{
    FAbas->setCurrentIndex(2);
}

void TFArtefatos::Atualiza()
{
    AtualizaScripts();
    AtualizaChangeLogs();
}

// Reloads both lists, then looks for the script by block and order among the loaded rows; it
// returns false when none matches, and then the cursor is left where the reload put it.
bool TFArtefatos::MostraScript(int ABloco, int AOrdem)
{
    Atualiza();
    PosicionaTabScripts();
    for (const TLinhaScript& script : FScripts->Linhas())
        if (script.Bloco == ABloco && script.Ordem == AOrdem) {
            gridScripts->SetAtual(FScripts->IndexDe(script.RowId));
            return true;
        }
    return false;
}

// Like MostraScript, it matches a change-log entry by its order alone.
bool TFArtefatos::MostraChangeLog(int AOrdem)
{
    Atualiza();
    PosicionaTabCL();
    for (const TLinhaChangeLog& entrada : FChangeLogs->Linhas())
        if (entrada.Ordem == AOrdem) {
            gridChangeLogs->SetAtual(FChangeLogs->IndexDe(entrada.RowId));
            return true;
        }
    return false;
}

// A RowId of 0 keeps the current row. For example, with row 42 current in column 3, the reload
// selects row 42 in column 3 again. When that row is gone, SetAtual fails and the grid shows its
// start. The scroll position is restored before the selection so the view does not jump.
void TFArtefatos::AtualizaScripts(qint64 ARowId)
{
    const QModelIndex anterior = gridScripts->Atual();
    if (ARowId == 0)
        if (const TLinhaScript* atual = FScripts->Linha(anterior))
            ARowId = atual->RowId;
    // The list stays where it was scrolled; the groups the user closed stay closed (the grid's).
    const int rolagem = gridScripts->verticalScrollBar()->value();
    FScripts->Carrega(FSession, FIdProjeto, FIdVersao);
    gridScripts->verticalScrollBar()->setValue(rolagem);
    if (!gridScripts->SetAtual(FScripts->IndexDe(ARowId, anterior.isValid() ? anterior.column() : 0)))
        gridScripts->MostraInicio();
}

void TFArtefatos::AtualizaChangeLogs(qint64 ARowId)
{
    const QModelIndex anterior = gridChangeLogs->Atual();
    if (ARowId == 0)
        if (const TLinhaChangeLog* atual = FChangeLogs->Linha(anterior))
            ARowId = atual->RowId;
    const int rolagem = gridChangeLogs->verticalScrollBar()->value();
    FChangeLogs->Carrega(FSession, FIdProjeto, FIdVersao);
    gridChangeLogs->verticalScrollBar()->setValue(rolagem);
    if (!gridChangeLogs->SetAtual(FChangeLogs->IndexDe(ARowId, anterior.isValid() ? anterior.column() : 0)))
        gridChangeLogs->MostraInicio();
}

// The new row carries the main window's database date and user. After the reload it is selected,
// and with no script text its script cell opens for typing.
void TFArtefatos::IncluiScript(TTipoScript ATipo, TBloco ABloco, const QString& AScript, int AAtividade, int ADemanda)
{
    const qint64 rowId
        = FManutencao
              .IncluiScript({ATipo, ABloco, AScript, AAtividade, ADemanda}, FMain.GetDataBanco(), FMain.GetUsuario())
              .RowId;
    PosicionaTabScripts();
    AtualizaScripts(rowId);
    if (AScript.isEmpty()) {
        // The placeholder is there to be replaced: leave the user typing in the script cell.
        gridScripts->setFocus();
        gridScripts->EditaCelula(FScripts->IndexDe(rowId, TScriptsModel::ColScript));
    }
}

void TFArtefatos::IncluiScriptEx(TTipoScript, TBloco, const QString&, int, int)
{
}

void TFArtefatos::IncluiChangeLog(TTipoChangeLog ATipo, const QString& AComentario, int AAtividade, int ADemanda)
{
    const qint64 rowId
        = FManutencao
              .IncluiChangeLog({ATipo, AComentario, AAtividade, ADemanda}, FMain.GetDataBanco(), FMain.GetUsuario())
              .RowId;
    PosicionaTabCL();
    AtualizaChangeLogs(rowId);
    if (AComentario.isEmpty()) {
        gridChangeLogs->setFocus();
        gridChangeLogs->EditaCelula(FChangeLogs->IndexDe(rowId, TChangeLogsModel::ColComentario));
    }
}

// Works on any project and version, through a temporary maintenance object on the same session.
int TFArtefatos::BuscaMaxOrdem(const QString& AIdProjeto, const QString& AIdVersao, int ABloco) const
{
    return TManutencaoArtefatos(FSession, AIdProjeto, AIdVersao).BuscaMaxOrdem(ABloco);
}

int TFArtefatos::BuscaMaxOrdemCL(const QString& AIdProjeto, const QString& AIdVersao) const
{
    return TManutencaoArtefatos(FSession, AIdProjeto, AIdVersao).BuscaMaxOrdemCL();
}

// AFator gives the direction of the move, and the neighbour is found among the loaded rows. With
// no neighbour nothing happens. Desatualizado means the stored order no longer matched: the list
// is reloaded and the user is told nothing moved. Otherwise the list reloads with the moved row
// still current.
void TFArtefatos::OrdenaScript(int AFator)
{
    PosicionaTabScripts();
    const TLinhaScript* atual = FScripts->Linha(gridScripts->Atual());
    if (!atual)
        return;
    const qint64 rowId = atual->RowId;
    const TLinhaScript* vizinho = VizinhoScript(FScripts->Linhas(), *atual, AFator);
    const TResultadoOrdem resultado = FManutencao.OrdenaScript(
        atual->Bloco, atual->Posicao(), vizinho ? std::optional<TPosicao>(vizinho->Posicao()) : std::nullopt, AFator);
    if (resultado == TResultadoOrdem::SemVizinho)
        return;
    AtualizaScripts(rowId);
    if (resultado == TResultadoOrdem::Desatualizado)
        AvisaAlteradoPorOutro(this, QStringLiteral("A lista foi recarregada; nada foi movido."));
}

void TFArtefatos::OrdenaCL(int AFator)
{
    PosicionaTabCL();
    const TLinhaChangeLog* atual = FChangeLogs->Linha(gridChangeLogs->Atual());
    if (!atual)
        return;
    const qint64 rowId = atual->RowId;
    const TLinhaChangeLog* vizinho = VizinhoChangeLog(FChangeLogs->Linhas(), *atual, AFator);
    const TResultadoOrdem resultado = FManutencao.OrdenaCL(
        atual->Posicao(), vizinho ? std::optional<TPosicao>(vizinho->Posicao()) : std::nullopt, AFator);
    if (resultado == TResultadoOrdem::SemVizinho)
        return;
    AtualizaChangeLogs(rowId);
    if (resultado == TResultadoOrdem::Desatualizado)
        AvisaAlteradoPorOutro(this, QStringLiteral("A lista foi recarregada; nada foi movido."));
}

// Chooses the row to select after the current script is deleted. The first choice is the next row
// under the same parent. Otherwise it takes the nearest row above that has a RowId, then the
// nearest below. 0 makes AtualizaScripts fall back to the deleted row, which it cannot find, so
// the grid shows its start.
qint64 TFArtefatos::SucessorScript() const
{
    const QModelIndex atual = gridScripts->currentIndex();
    const QModelIndex abaixo = gridScripts->indexBelow(atual);
    if (abaixo.isValid() && abaixo.parent() == atual.parent())
        return RowIdDe(abaixo);
    // A group row has no RowId.
    for (QModelIndex acima = gridScripts->indexAbove(atual); acima.isValid(); acima = gridScripts->indexAbove(acima))
        if (const qint64 rowId = RowIdDe(acima))
            return rowId;
    for (QModelIndex depois = abaixo; depois.isValid(); depois = gridScripts->indexBelow(depois))
        if (const qint64 rowId = RowIdDe(depois))
            return rowId;
    return 0;
}

// In the flat change-log list, the next row is the one below or, failing that, the one above; 0
// when the list had only this row.
qint64 TFArtefatos::SucessorCL() const
{
    const QModelIndex atual = gridChangeLogs->currentIndex();
    if (const QModelIndex abaixo = gridChangeLogs->indexBelow(atual); abaixo.isValid())
        return RowIdDe(abaixo);
    return RowIdDe(gridChangeLogs->indexAbove(atual));
}

void TFArtefatos::ExcluiScript()
{
    PosicionaTabScripts();
    const TLinhaScript* atual = FScripts->Linha(gridScripts->Atual());
    if (FReadOnly || !atual)
        return;
    // The row as confirmed: the list may be read again while the question is open.
    const TLinhaScript linha = *atual;
    // The successor is worked out before the question while the grid still shows this row.
    const qint64 sucessor = SucessorScript();
    if (!Confirma(this, linha.Id))
        return;
    // The delete sends the row's identity and its values as confirmed; a result other than Gravado
    // means the row changed or disappeared, so the list is reloaded on that row and nothing is
    // deleted.
    if (FManutencao.ExcluiScript(linha.Identidade(), linha.Editavel()) == TResultadoGravacao::Gravado) {
        AtualizaScripts(sucessor);
        return;
    }
    AtualizaScripts(linha.RowId);
    AvisaAlteradoPorOutro(this, QStringLiteral("A lista foi recarregada; nada foi excluído."));
}

void TFArtefatos::ExcluiCL()
{
    PosicionaTabCL();
    const TLinhaChangeLog* atual = FChangeLogs->Linha(gridChangeLogs->Atual());
    if (FReadOnly || !atual)
        return;
    const TLinhaChangeLog linha = *atual;
    // The question shows the order and the comment's first line cut to 80 characters, for example
    // "Ordem 5: Cria tabela de clientes".
    const QString registro = QStringLiteral("Ordem %1: %2")
                                 .arg(linha.Ordem)
                                 .arg(linha.Comentario.section(QLatin1Char('\n'), 0, 0).left(80));
    const qint64 sucessor = SucessorCL();
    if (!Confirma(this, registro))
        return;
    if (FManutencao.ExcluiCL(linha.Identidade(), linha.Editavel()) == TResultadoGravacao::Gravado) {
        AtualizaChangeLogs(sucessor);
        return;
    }
    AtualizaChangeLogs(linha.RowId);
    AvisaAlteradoPorOutro(this, QStringLiteral("A lista foi recarregada; nada foi excluído."));
}

void TFArtefatos::ShowChangeSet()
{
    PosicionaTabScripts();
    // Nothing opens for an empty list or when no row is current.
    if (FScripts->Total() == 0)
        return;
    const TLinhaScript* atual = FScripts->Linha(gridScripts->Atual());
    if (!atual)
        return;
    const qint64 rowId = atual->RowId;
    // The editor works on a copy of the row's fields and identity, and its result is not used
    // here: the row is re-read afterwards whether or not anything was saved.
    TChangeSetScriptRow linha {atual->CIDPROJ, atual->CIDVERS, atual->Bloco, atual->Ordem, atual->Usuario,
        atual->Liquibase, atual->Identidade()};
    TFArtefatoScriptChangeSet editor(this);
    editor.DoEditChangeSet(FReadOnly, linha, FSession);
    // The row as stored now: what was saved, or what someone else saved instead.
    if (const std::optional<TLinhaScript> relida = LeScript(FSession, linha.Linha))
        FScripts->AtualizaLinha(*relida);
    else
        AtualizaScripts(rowId);
}

// Each view keeps its columns (order, widths, hidden ones) and its filter under its own name.
void TFArtefatos::RestauraLayouts()
{
    QSettings settings(C_EMPRESA, C_LAYOUTS);
    for (TGradeArtefatos* grade : {gridScripts, gridChangeLogs}) {
        settings.beginGroup(grade->objectName());
        const QByteArray colunas = settings.value(QStringLiteral("Colunas")).toByteArray();
        // With no saved state, the columns are sized by the grid; otherwise order, widths and
        // hidden columns come from the header state.
        if (colunas.isEmpty())
            grade->AjustaColunas();
        else
            grade->header()->restoreState(colunas);
        grade->parentWidget()
            ->findChild<QLineEdit*>(QStringLiteral("filtro"))
            ->setText(settings.value(QStringLiteral("Filtro")).toString());
        // Applies the restored sort indicator to the rows, since restoring the header state by
        // itself does not re-sort.
        grade->sortByColumn(grade->header()->sortIndicatorSection(), grade->header()->sortIndicatorOrder());
        settings.endGroup();
    }
}

void TFArtefatos::SalvaLayouts() const
{
    QSettings settings(C_EMPRESA, C_LAYOUTS);
    for (const TGradeArtefatos* grade : {gridScripts, gridChangeLogs}) {
        settings.beginGroup(grade->objectName());
        settings.setValue(QStringLiteral("Colunas"), grade->header()->saveState());
        settings.setValue(QStringLiteral("Filtro"), grade->Filtro());
        settings.endGroup();
    }
}

// Pending cell edits are posted before the layouts are saved and the window is unregistered from
// the main window; closing is always accepted.
void TFArtefatos::closeEvent(QCloseEvent* AEvent)
{
    gridScripts->Grava();
    gridChangeLogs->Grava();
    SalvaLayouts();
    FMain.RemovaArtefato(this);
    AEvent->accept();
}
