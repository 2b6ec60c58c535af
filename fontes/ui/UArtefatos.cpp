#include "ui/UArtefatos.h"

#include "liquibase/UArtefatoChangeSetXML.h"
#include "ui/UArtefatoScriptChangeSet.h"
#include "ui/UArtefatosModelos.h"
#include "ui/UDialogos.h"
#include "ui/UGradeArtefatos.h"
#include "ui/UIMain.h"

#include "frame/UErros.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

namespace {

const QString C_EMPRESA = QStringLiteral("Halvorn S.R.L");
const QString C_LAYOUTS = QStringLiteral("Tessmar");

// The question names the row on its second line, so that a wrong selection shows.
bool Confirma(QWidget* AParent, const QString& ARegistro)
{
    return UDialogos::Mensagem(AParent, QMessageBox::Question, QStringLiteral("Confirmação"),
               QStringLiteral("Confirma exclusão do Registro?\n") + ARegistro, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::Yes)
        == QMessageBox::Yes;
}

qint64 RowIdDe(const QModelIndex& AIndex)
{
    return AIndex.isValid() ? AIndex.data(TRoles::RowId).toLongLong() : 0;
}

} // namespace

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
    connect(FScripts, &TScriptsModel::Erro, this, &TFArtefatos::MostraErro);
    connect(FChangeLogs, &TChangeLogsModel::Erro, this, &TFArtefatos::MostraErro);
    // gridScriptsLIQUIBASE_CHANGESET_XMLPropertiesButtonClick
    connect(gridScripts->Delegate(), &TDelegateArtefatos::ElipseClicada, this, [this] {
        try {
            ShowChangeSet();
        } catch (const EBrimlowError& e) {
            MostraErro(e.Message());
        }
    });
    connect(FScripts, &TScriptsModel::Postado, this,
        [this](qint64 ARowId, int AColuna, const TScriptEditavel& AAntes, const TScriptEditavel& ADepois) {
            GuardaDesfazer([this, ARowId, AColuna, AAntes, ADepois] {
                if (!FManutencao.RestauraScript(ARowId, ADepois, AAntes))
                    return false;
                PosicionaTabScripts();
                AtualizaScripts(ARowId);
                gridScripts->setCurrentIndex(FScripts->IndexDe(ARowId, AColuna));
                return true;
            });
        });
    connect(FChangeLogs, &TChangeLogsModel::Postado, this,
        [this](qint64 ARowId, int AColuna, const TChangeLogEditavel& AAntes, const TChangeLogEditavel& ADepois) {
            GuardaDesfazer([this, ARowId, AColuna, AAntes, ADepois] {
                if (!FManutencao.RestauraChangeLog(ARowId, ADepois, AAntes))
                    return false;
                PosicionaTabCL();
                AtualizaChangeLogs(ARowId);
                gridChangeLogs->setCurrentIndex(FChangeLogs->IndexDe(ARowId, AColuna));
                return true;
            });
        });
    FDesfazer->setObjectName(QStringLiteral("desfazer"));
    FDesfazer->setShortcut(QKeySequence::Undo);
    FDesfazer->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FDesfazer->setEnabled(false);
    connect(FDesfazer, &QAction::triggered, this, &TFArtefatos::Desfaz);
    addAction(FDesfazer);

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

    gridScripts->setModel(FScripts);
    gridChangeLogs->setModel(FChangeLogs);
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
    AtualizaScripts();
    AtualizaChangeLogs();
    SetReadOnly(AReadOnly);
    FMain.AdicionaArtefato(this);
    RestauraLayouts();
}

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
    ANavegador->addAction(FDesfazer);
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
    return FScripts->EhGrupo(gridScripts->currentIndex());
}

void TFArtefatos::HabilitaExcluir()
{
    if (QAction* excluir = FNavegadorScripts->findChild<QAction*>(QStringLiteral("excluir")))
        excluir->setEnabled(!FReadOnly && !ScriptAtualEhGrupo());
}

bool TFArtefatos::PodeDesfazer() const
{
    return !FReadOnly && FRestaura != nullptr;
}

void TFArtefatos::GuardaDesfazer(std::function<bool()> ARestaura)
{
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

void TFArtefatos::AtualizaScripts(qint64 ARowId)
{
    if (ARowId == 0)
        if (const TLinhaScript* atual = FScripts->Linha(gridScripts->currentIndex()))
            ARowId = atual->RowId;
    FScripts->Carrega(FSession, FIdProjeto, FIdVersao);
    for (int grupo = 0; grupo < FScripts->rowCount(); ++grupo)
        gridScripts->setFirstColumnSpanned(grupo, {}, true);
    gridScripts->expandAll();
    const QModelIndex atual = FScripts->IndexDe(ARowId);
    if (atual.isValid()) {
        gridScripts->setCurrentIndex(atual);
        gridScripts->scrollTo(atual);
    } else if (FScripts->rowCount() > 0) {
        gridScripts->setCurrentIndex(FScripts->index(0, 0, FScripts->index(0, 0)));
        gridScripts->scrollToTop();
    }
}

void TFArtefatos::AtualizaChangeLogs(qint64 ARowId)
{
    if (ARowId == 0)
        if (const TLinhaChangeLog* atual = FChangeLogs->Linha(gridChangeLogs->currentIndex()))
            ARowId = atual->RowId;
    FChangeLogs->Carrega(FSession, FIdProjeto, FIdVersao);
    const QModelIndex atual = FChangeLogs->IndexDe(ARowId);
    if (atual.isValid()) {
        gridChangeLogs->setCurrentIndex(atual);
        gridChangeLogs->scrollTo(atual);
    } else if (FChangeLogs->rowCount() > 0) {
        gridChangeLogs->setCurrentIndex(FChangeLogs->index(0, 0));
        gridChangeLogs->scrollToTop();
    }
}

void TFArtefatos::IncluiScript(TTipoScript ATipo, TBloco ABloco, const QString& AScript, int AAtividade, int ADemanda)
{
    const qint64 rowId = FManutencao.IncluiScript(
        {ATipo, ABloco, AScript, AAtividade, ADemanda}, FMain.GetDataBanco(), FMain.GetUsuario());
    PosicionaTabScripts();
    AtualizaScripts(rowId);
    if (AScript.isEmpty()) {
        // The placeholder is there to be replaced: leave the user typing in the script cell.
        gridScripts->setFocus();
        const QModelIndex celula = FScripts->IndexDe(rowId, TScriptsModel::ColScript);
        gridScripts->setCurrentIndex(celula);
        gridScripts->edit(celula);
    }
}

void TFArtefatos::IncluiScriptEx(TTipoScript, TBloco, const QString&, int, int)
{
}

void TFArtefatos::IncluiChangeLog(TTipoChangeLog ATipo, const QString& AComentario, int AAtividade, int ADemanda)
{
    const qint64 rowId = FManutencao.IncluiChangeLog(
        {ATipo, AComentario, AAtividade, ADemanda}, FMain.GetDataBanco(), FMain.GetUsuario());
    PosicionaTabCL();
    AtualizaChangeLogs(rowId);
    if (AComentario.isEmpty()) {
        gridChangeLogs->setFocus();
        const QModelIndex celula = FChangeLogs->IndexDe(rowId, TChangeLogsModel::ColComentario);
        gridChangeLogs->setCurrentIndex(celula);
        gridChangeLogs->edit(celula);
    }
}

int TFArtefatos::BuscaMaxOrdem(const QString& AIdProjeto, const QString& AIdVersao, int ABloco) const
{
    return TManutencaoArtefatos(FSession, AIdProjeto, AIdVersao).BuscaMaxOrdem(ABloco);
}

int TFArtefatos::BuscaMaxOrdemCL(const QString& AIdProjeto, const QString& AIdVersao) const
{
    return TManutencaoArtefatos(FSession, AIdProjeto, AIdVersao).BuscaMaxOrdemCL();
}

void TFArtefatos::OrdenaScript(int AFator)
{
    PosicionaTabScripts();
    const TLinhaScript* atual = FScripts->Linha(gridScripts->currentIndex());
    if (!atual)
        return;
    if (FManutencao.OrdenaScript(atual->Bloco, atual->Ordem, AFator))
        AtualizaScripts(atual->RowId);
}

void TFArtefatos::OrdenaCL(int AFator)
{
    PosicionaTabCL();
    const TLinhaChangeLog* atual = FChangeLogs->Linha(gridChangeLogs->currentIndex());
    if (!atual)
        return;
    if (FManutencao.OrdenaCL(atual->Ordem, AFator))
        AtualizaChangeLogs(atual->RowId);
}

qint64 TFArtefatos::SucessorScript() const
{
    const QModelIndex atual = gridScripts->currentIndex();
    const QModelIndex abaixo = gridScripts->indexBelow(atual);
    if (abaixo.isValid() && abaixo.parent() == atual.parent())
        return RowIdDe(abaixo);
    for (QModelIndex acima = gridScripts->indexAbove(atual); acima.isValid(); acima = gridScripts->indexAbove(acima))
        if (!FScripts->EhGrupo(acima))
            return RowIdDe(acima);
    for (QModelIndex depois = abaixo; depois.isValid(); depois = gridScripts->indexBelow(depois))
        if (!FScripts->EhGrupo(depois))
            return RowIdDe(depois);
    return 0;
}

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
    const TLinhaScript* atual = FScripts->Linha(gridScripts->currentIndex());
    if (FReadOnly || !atual || !Confirma(this, atual->Id))
        return;
    const qint64 sucessor = SucessorScript();
    FManutencao.ExcluiScript(atual->RowId);
    AtualizaScripts(sucessor);
}

void TFArtefatos::ExcluiCL()
{
    PosicionaTabCL();
    const TLinhaChangeLog* atual = FChangeLogs->Linha(gridChangeLogs->currentIndex());
    if (FReadOnly || !atual)
        return;
    const QString registro = QStringLiteral("Ordem %1: %2")
                                 .arg(atual->Ordem)
                                 .arg(atual->Comentario.section(QLatin1Char('\n'), 0, 0).left(80));
    if (!Confirma(this, registro))
        return;
    const qint64 sucessor = SucessorCL();
    FManutencao.ExcluiCL(atual->RowId);
    AtualizaChangeLogs(sucessor);
}

void TFArtefatos::ShowChangeSet()
{
    PosicionaTabScripts();
    if (FScripts->Total() == 0)
        return;
    const TLinhaScript* atual = FScripts->Linha(gridScripts->currentIndex());
    if (!atual)
        return;
    const qint64 rowId = atual->RowId;
    TChangeSetScriptRow linha {
        atual->CIDPROJ, atual->CIDVERS, atual->Bloco, atual->Ordem, atual->Usuario, atual->Liquibase};
    TFArtefatoScriptChangeSet editor(this);
    if (editor.DoEditChangeSet(FReadOnly, linha, FSession))
        AtualizaScripts(rowId);
}

// Each view keeps its columns (order, widths, hidden ones) and its filter under its own name.
void TFArtefatos::RestauraLayouts()
{
    QSettings settings(C_EMPRESA, C_LAYOUTS);
    for (TGradeArtefatos* grade : {gridScripts, gridChangeLogs}) {
        settings.beginGroup(grade->objectName());
        const QByteArray colunas = settings.value(QStringLiteral("Colunas")).toByteArray();
        if (colunas.isEmpty())
            grade->AjustaColunas();
        else
            grade->header()->restoreState(colunas);
        grade->parentWidget()
            ->findChild<QLineEdit*>(QStringLiteral("filtro"))
            ->setText(settings.value(QStringLiteral("Filtro")).toString());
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

void TFArtefatos::closeEvent(QCloseEvent* AEvent)
{
    gridScripts->Grava();
    gridChangeLogs->Grava();
    SalvaLayouts();
    FMain.RemovaArtefato(this);
    AEvent->accept();
}
