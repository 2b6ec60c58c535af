/*
 * Edits one Liquibase changeSet of a script row in a modal dialog, with changeSet fields,
 * pre-condition settings, a tree of pre-conditions beside a property inspector, and a raw XML
 * page. DoEditChangeSet builds a TArtefatoChangeSetModel from the row, shows its fields, runs the
 * dialog and, once accepted, saves, retrying when the stored row was changed by someone else.
 * Field values travel between the widgets and FModel->Fields through MostraCampos and LeCampos,
 * and the model's OnChangeSetReplaced callback rebuilds the tree. Switching pages either parses
 * the raw XML back into the model or regenerates it from the fields, and handlers run through
 * Executa so their errors appear in a dialog.
 */
#include "ui/UArtefatoScriptChangeSet.h"

#include "catalogue/UArtefatosLinhas.h"
#include "ui/UConflito.h"
#include "ui/UDialogos.h"
#include "ui/UPreConditionTree.h"
#include "ui/UPropertyInspector.h"
#include "ui/UXmlHighlighter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The enumeration names of the kinds that can be added, in enumeration order.
const char* const C_NOMES_TIPOS[] = {"pcRoot", "pcAnd", "pcOr", "pcNot", "pcTableExists", "pcColumnExists",
    "pcSequenceExists", "pcForeignKeyConstraintExists", "pcPrimaryKeyExists", "pcIndexExists", "pcViewExists",
    "pcTableIsEmpty", "pcRowCount", "pcSqlCheck"};

// Returns a line edit owned by AParent and carrying the given object name.
QLineEdit* Campo(QWidget* AParent, const char* ANome)
{
    auto* campo = new QLineEdit(AParent);
    campo->setObjectName(QLatin1String(ANome));
    return campo;
}

} // namespace

TFArtefatoScriptChangeSet::TFArtefatoScriptChangeSet(QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("FArtefatoScriptChangeSet"));
    setWindowTitle(QStringLiteral("Liquibase ChangeSet Editor"));
    setMinimumWidth(600);
    resize(720, 560);
    // Only builds the widgets; nothing can be shown until DoEditChangeSet gives the dialog a
    // model.
    CriaComponentes();
}

TFArtefatoScriptChangeSet::~TFArtefatoScriptChangeSet()
{
    // The inspector shows a view owned by a payload of the tree: let go of it first.
    FInspector->SetObject(nullptr);
}

void TFArtefatoScriptChangeSet::CriaComponentes()
{
    auto* changeSetGrupo = new QGroupBox(QStringLiteral("ChangeSet"), this);
    editChangeID = Campo(changeSetGrupo, "editChangeID");
    // The change ID is kept out of sight and out of the group's grid, though it is still placed in
    // the main layout further down.
    editChangeID->hide();
    editAuthor = Campo(changeSetGrupo, "editAuthor");
    editDbms = Campo(changeSetGrupo, "editDbms");
    editContext = Campo(changeSetGrupo, "editContext");
    ckRunAllways = new QCheckBox(QStringLiteral("Run Allways"), changeSetGrupo);
    ckRunAllways->setObjectName(QStringLiteral("ckRunAllways"));
    ckFailOnError = new QCheckBox(QStringLiteral("FailOnError"), changeSetGrupo);
    ckFailOnError->setObjectName(QStringLiteral("ckFailOnError"));
    auto* gc = new QGridLayout(changeSetGrupo);
    int coluna = 0;
    // Each label and field pair fills two columns of row 0: Author in 0 and 1, Dbms in 2 and 3,
    // Context in 4 and 5, so the Context field in column 5 takes the extra width.
    for (auto [rotulo, campo] : {std::pair {"Author", editAuthor}, {"Dbms", editDbms}, {"Context", editContext}}) {
        auto* label = new QLabel(QLatin1String(rotulo), changeSetGrupo);
        label->setBuddy(campo);
        gc->addWidget(label, 0, coluna++);
        gc->addWidget(campo, 0, coluna++);
    }
    gc->setColumnStretch(5, 2);
    gc->addWidget(ckRunAllways, 1, 0, 1, 2);
    gc->addWidget(ckFailOnError, 1, 2, 1, 2);

    auto* preGrupo = new QGroupBox(QStringLiteral("Pre-Conditions"), this);
    editFailMessage = Campo(preGrupo, "editFailMessage");
    cmbOnFail = new QComboBox(preGrupo);
    cmbOnFail->setObjectName(QStringLiteral("cmbOnFail"));
    // Editable, so a value outside the four listed can be typed, and MostraCampos can show a
    // stored value the list lacks.
    cmbOnFail->setEditable(true);
    cmbOnFail->addItems(
        {QStringLiteral("MARK_RAN"), QStringLiteral("HALT"), QStringLiteral("CONTINUE"), QStringLiteral("WARN")});
    auto* gp = new QGridLayout(preGrupo);
    gp->addWidget(new QLabel(QStringLiteral("Fail Message"), preGrupo), 0, 0);
    gp->addWidget(editFailMessage, 0, 1);
    gp->addWidget(new QLabel(QStringLiteral("OnFail"), preGrupo), 0, 2);
    gp->addWidget(cmbOnFail, 0, 3);
    gp->setColumnStretch(1, 1);

    FPaginas = new QTabWidget(this);
    FPaginas->setObjectName(QStringLiteral("pgCtrlMain"));
    FPaginas->setTabPosition(QTabWidget::South);

    FTreeModel = new TPreConditionTreeModel(this);
    FTree = new QTreeView;
    FTree->setObjectName(QStringLiteral("lvPreConditions"));
    FTree->setModel(FTreeModel);
    FTree->setHeaderHidden(true);
    // Only the text column is shown; the data column stays in the model for the payloads.
    FTree->setColumnHidden(TPreConditionTreeModel::ColData, true);
    // Nodes are never edited in place; their properties change through the inspector.
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTree->setSelectionMode(QAbstractItemView::SingleSelection);
    FTree->setAllColumnsShowFocus(true);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    FTree->header()->setStretchLastSection(true);
    connect(FTree, &QTreeView::customContextMenuRequested, this,
        [this](const QPoint& APos) { Executa([&] { lvPreConditionsContextPopup(APos); }); });
    // setModel above creates the selection model, so this connection must come after it.
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& ANode) { lvPreConditionsFocusedNodeChanged(ANode); });
    // lvPreConditionsDataChanged: the names are sized to their content again.
    connect(FTreeModel, &QAbstractItemModel::rowsInserted, this,
        [this] { FTree->resizeColumnToContents(TPreConditionTreeModel::ColTexto); });
    // Emptied and refilled on each right click from the focused node.
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("popTvActions"));

    FInspector = new TPropertyInspector;
    FInspector->setObjectName(QStringLiteral("cxRTTIInspector1"));
    connect(FInspector, &TPropertyInspector::Edited, this, [this] { Executa([this] { cxRTTIInspector1Edited(); }); });

    auto* divisor = new QSplitter(Qt::Vertical);
    divisor->addWidget(FTree);
    divisor->addWidget(FInspector);
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 2);
    auto* paginaCondicoes = new QWidget;
    paginaCondicoes->setObjectName(QStringLiteral("tabPreConditions"));
    auto* lc = new QVBoxLayout(paginaCondicoes);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(divisor);
    FPaginas->addTab(paginaCondicoes, QStringLiteral("PreContitions"));

    FMemoXML = new QPlainTextEdit;
    FMemoXML->setObjectName(QStringLiteral("memoXML"));
    FMemoXML->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FMemoXML->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Owned by the document it colours.
    new TXmlHighlighter(FMemoXML->document());
    FPaginas->addTab(FMemoXML, QStringLiteral("Raw XML"));
    // widget(tabXML) names the raw XML page, so tabXML must be the index this second addTab
    // received.
    FPaginas->widget(tabXML)->setObjectName(QStringLiteral("tabXML"));
    // Connected only once both tabs exist, so the currentChanged sent when the first tab is added
    // never reaches MudouPagina.
    connect(FPaginas, &QTabWidget::currentChanged, this, &TFArtefatoScriptChangeSet::MudouPagina);

    btnResetar = new QPushButton(QStringLiteral("Resetar"), this);
    btnResetar->setObjectName(QStringLiteral("btnResetar"));
    btnResetar->setToolTip(QStringLiteral("reseta as alterações"));
    // Without this a dialog's push button is auto-default and Enter pressed in a field could click
    // it.
    btnResetar->setAutoDefault(false);
    connect(btnResetar, &QPushButton::clicked, this, [this] { Executa([this] { btnResetarClick(); }); });
    btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnGravar->setToolTip(QStringLiteral("persiste as alterações"));
    btnGravar->setAutoDefault(false);
    connect(btnGravar, &QPushButton::clicked, this, [this] { Executa([this] { btnGravarClick(); }); });
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(QStringLiteral("cancela as alterações"));
    btnSair->setAutoDefault(false);
    // Leaving rejects the dialog directly, so DoEditChangeSet returns false and nothing is saved.
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnResetar);
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editChangeID);
    layout->addWidget(changeSetGrupo);
    layout->addWidget(preGrupo);
    layout->addWidget(FPaginas, 1);
    layout->addLayout(botoes);
}

// Errors of a handler are shown; the window stays as it was.
template <class TAcao> void TFArtefatoScriptChangeSet::Executa(TAcao&& AAcao)
{
    // Only EBrimlowError is caught; any other exception leaves the handler uncaught.
    try {
        AAcao();
    } catch (const EBrimlowError& e) {
        UDialogos::MostraErro(this, e.Message());
    }
}

// Returns true only when the changeSet was written; a cancel, a deleted script or a refused
// re-apply all give false.
bool TFArtefatoScriptChangeSet::DoEditChangeSet(
    bool AReadOnly, TChangeSetScriptRow& AODSScripts, TCatalogueSession& ASession)
{
    FSession = &ASession;
    // A new model for each call, built on the row being edited.
    FModel = std::make_unique<TArtefatoChangeSetModel>(AODSScripts);
    // Set before any load, so each time the model replaces its changeSet the tree is rebuilt from
    // it.
    FModel->OnChangeSetReplaced = [this] { DecodeXMLNodes(); };
    LoadFromDataSet();
    EnableFields(AReadOnly);
    if (UDialogos::Executa(*this) != QDialog::Accepted)
        return false;
    // Gravado ends with success and Excluido with a warning; on Alterado the row takes the XML
    // stored now and, after the user agrees, the loop saves again; when LeScript finds nothing it
    // simply tries to save again.
    for (;;) {
        switch (SaveToDataSet()) {
        case TResultadoGravacao::Gravado: return true;
        case TResultadoGravacao::Excluido:
            AvisaAlteradoPorOutro(
                parentWidget(), QStringLiteral("O script não existe mais; o changeSet não foi gravado."));
            return false;
        case TResultadoGravacao::Alterado: break;
        }
        // The changeSet edited is written whole over the one stored now, or not at all.
        const std::optional<TLinhaScript> atual = LeScript(ASession, AODSScripts.Linha);
        if (atual)
            AODSScripts.LIQUIBASE_CHANGESET_XML = atual->Liquibase;
        if (atual && !ReaplicaSobreOutro(parentWidget()))
            return false;
    }
}

// Valid only after DoEditChangeSet has created FModel.
const IXMLDatabaseChangeLog_changeSet& TFArtefatoScriptChangeSet::changeSet() const
{
    return FModel->changeSet();
}

// The model replaces its changeSet, so the tree follows through OnChangeSetReplaced and only the
// fields are shown here.
void TFArtefatoScriptChangeSet::CreateEmptyChangeSet()
{
    FModel->CreateEmptyChangeSet();
    MostraCampos();
}

void TFArtefatoScriptChangeSet::LoadFromXML(const QString& AXML)
{
    FModel->LoadFromXML(AXML);
    MostraCampos();
}

void TFArtefatoScriptChangeSet::LoadFromDataSet()
{
    FModel->LoadFromDataSet();
    MostraCampos();
}

void TFArtefatoScriptChangeSet::SetFieldsToChangeSet()
{
    // The widgets are read first so the model writes the values on screen, not older ones.
    LeCampos();
    FModel->SetFieldsToChangeSet();
}

TResultadoGravacao TFArtefatoScriptChangeSet::SaveToDataSet()
{
    LeCampos();
    // Same order as SetFieldsToChangeSet; the result decides the retry loop in DoEditChangeSet.
    return FModel->SaveToDataSet(*FSession);
}

void TFArtefatoScriptChangeSet::MostraCampos()
{
    const TChangeSetFields& f = FModel->Fields;
    editDbms->setText(f.editDbms);
    editAuthor->setText(f.editAuthor);
    editContext->setText(f.editContext);
    // A flag with no value shows as unchecked for Run Allways and checked for FailOnError.
    ckRunAllways->setChecked(f.ckRunAllways.value_or(false));
    ckFailOnError->setChecked(f.ckFailOnError.value_or(true));
    editFailMessage->setText(f.editFailMessage);
    cmbOnFail->setEditText(f.cmbOnFail);
}

void TFArtefatoScriptChangeSet::LeCampos()
{
    TChangeSetFields& f = FModel->Fields;
    f.editDbms = editDbms->text();
    f.editAuthor = editAuthor->text();
    f.editContext = editContext->text();
    // Each flag always gets a value here, so one that was unset before is set after any read.
    f.ckRunAllways = ckRunAllways->isChecked();
    f.ckFailOnError = ckFailOnError->isChecked();
    f.editFailMessage = editFailMessage->text();
    f.cmbOnFail = cmbOnFail->currentText();
}

// ---------------------------------------------------------------------------------------
// The tree

void TFArtefatoScriptChangeSet::DecodeXMLNodes()
{
    // The inspector shows a view owned by a tree payload, so it lets go before Clear destroys the
    // payloads.
    FInspector->SetObject(nullptr);
    FTreeModel->Clear();
    // The root is created under the invalid index, making it the tree's single top node.
    InnerDecode({}, FModel->changeSet().Get_PreConditions());
    FTree->expandAll();
    FTree->resizeColumnToContents(TPreConditionTreeModel::ColTexto);
}

// Operators are filled kind by kind from pcAnd to pcSqlCheck, so children follow enumeration order
// rather than document order: an and holding tableExists, or, tableExists shows the or first, then
// both tableExists.
void TFArtefatoScriptChangeSet::InnerDecode(const QModelIndex& AParent, const TXMLNode& AItem)
{
    const QModelIndex no = FTreeModel->CreateNode(AParent, AItem.LocalName(), AItem);
    if (!TGenHelper<>::GetKindIsOperator(FTreeModel->DataOf(no).Kind))
        return;
    for (int kind = pcAnd; kind <= pcSqlCheck; ++kind)
        ListDecode(no, TGenHelper<TXMLNodeList>::Get(AItem, static_cast<TPreConditionKind>(kind)));
}

void TFArtefatoScriptChangeSet::ListDecode(const QModelIndex& AParent, const std::optional<TXMLNodeList>& AList)
{
    // A kind the node does not hold adds nothing.
    if (!AList)
        return;
    for (int i = 0; i < AList->GetCount(); ++i)
        InnerDecode(AParent, AList->GetNode(i));
}

// The menu is built for the focused node, not the one under the cursor; a click on empty space, no
// focus or read-only mode shows nothing and returns false.
bool TFArtefatoScriptChangeSet::lvPreConditionsContextPopup(const QPoint& APos)
{
    const QModelIndex focado = FTree->currentIndex();
    if (!FTree->indexAt(APos).isValid() || !focado.isValid() || FReadOnly)
        return false;
    const TPreConditionDTO& data = FTreeModel->DataOf(focado);
    FPopup->clear();
    // The root cannot be removed, so popupRemoverClick always finds a parent.
    if (!data.IsRoot) {
        QAction* remover = FPopup->addAction(ImagemCondicional(C_IMAGEM_REMOVER), QStringLiteral("REMOVE..."));
        remover->setData(0);
        connect(remover, &QAction::triggered, this, [this] { Executa([this] { popupRemoverClick(); }); });
    }
    if (data.IsOperator) {
        FPopup->addSeparator();
        // A separator divides the logical operators from the checks that start at pcTableExists.
        for (int kind = pcAnd; kind <= pcSqlCheck; ++kind) {
            if (kind == pcTableExists)
                FPopup->addSeparator();
            const auto tipo = static_cast<TPreConditionKind>(kind);
            // The label drops the two-letter prefix of the enumeration name, so "pcTableExists"
            // shows as "TableExists"; pcRoot is never offered.
            QAction* item = FPopup->addAction(ImagemCondicional(TGenHelper<>::GetKindImageIndex(tipo)),
                QString::fromLatin1(C_NOMES_TIPOS[kind]).mid(2));
            item->setData(kind);
            // The kind is captured by value, since the loop variable changes before any click.
            connect(item, &QAction::triggered, this, [this, tipo] { Executa([&] { popupCondicinalClick(tipo); }); });
        }
    }
    FPopup->popup(FTree->viewport()->mapToGlobal(APos));
    return true;
}

void TFArtefatoScriptChangeSet::popupCondicinalClick(TPreConditionKind AKind)
{
    // The current index may sit in another column; the payload is read from the text column.
    const QModelIndex focado = FTree->currentIndex().siblingAtColumn(TPreConditionTreeModel::ColTexto);
    const TPreConditionDTO& data = FTreeModel->DataOf(focado);
    const std::optional<TXMLNode> novo = TGenHelper<TXMLNode>::Add(data.Node, AKind);
    // When nothing was added to the XML the tree is left unchanged.
    if (!novo)
        return;
    const QModelIndex criado = FTreeModel->CreateNode(focado, novo->LocalName(), *novo);
    FTree->expandRecursively(focado);
    // Selecting the new node shows its properties in the inspector through currentChanged.
    FTree->setCurrentIndex(criado);
}

void TFArtefatoScriptChangeSet::popupRemoverClick()
{
    const QModelIndex focado = FTree->currentIndex().siblingAtColumn(TPreConditionTreeModel::ColTexto);
    const QModelIndex pai = focado.parent();
    const TPreConditionDTO& data = FTreeModel->DataOf(focado);
    const TPreConditionDTO& dataPai = FTreeModel->DataOf(pai);
    // The XML child is removed from its parent's node before the tree row goes.
    TGenHelper<TXMLNode>::Remove(dataPai.Node, data.Node);
    // removeRow invalidates plain indices into the model, so the parent is kept as a persistent
    // index for after the removal.
    const QPersistentModelIndex paiPersistente(pai);
    // Focus moves to the parent first, so the inspector leaves the removed payload's view before
    // that payload is destroyed.
    FTree->setCurrentIndex(pai);
    FTreeModel->removeRow(focado.row(), pai);
    FTree->expandRecursively(paiPersistente);
    FTree->setCurrentIndex(paiPersistente);
}

void TFArtefatoScriptChangeSet::lvPreConditionsFocusedNodeChanged(const QModelIndex& ANode)
{
    // An invalid index has no payload and clears the inspector.
    const TPreConditionDTO* data = FTreeModel->Payload(ANode);
    FInspector->SetObject(data ? data->viewBag.get() : nullptr);
}

void TFArtefatoScriptChangeSet::cxRTTIInspector1Edited()
{
    // The node's text is recomputed from its edited properties.
    FTreeModel->UpdateConditionInfoText(FTree->currentIndex().siblingAtColumn(TPreConditionTreeModel::ColTexto));
}

// ---------------------------------------------------------------------------------------
// Pages, buttons, read-only state

void TFArtefatoScriptChangeSet::EnableFields(bool AReadOnly)
{
    // Read later by the context menu and by page changes.
    FReadOnly = AReadOnly;
    // The change ID is never editable, whatever AReadOnly says.
    editChangeID->setReadOnly(true);
    // Author, database and context are shown, never typed into.
    for (QLineEdit* campo : {editAuthor, editDbms, editContext})
        campo->setEnabled(false);
    ckRunAllways->setEnabled(!AReadOnly);
    ckFailOnError->setEnabled(!AReadOnly);
    editFailMessage->setReadOnly(AReadOnly);
    cmbOnFail->setEnabled(!AReadOnly);
    FMemoXML->setReadOnly(AReadOnly);
    FInspector->SetReadOnly(AReadOnly);
    btnResetar->setEnabled(!AReadOnly);
    btnGravar->setEnabled(!AReadOnly);
}

bool TFArtefatoScriptChangeSet::pgCtrlMainPageChanging(int APage)
{
    // Going to the tree parses the raw text; in read-only mode the text cannot have changed, so
    // nothing is parsed.
    if (APage == tabPreConditions) {
        if (FReadOnly)
            return true;
        try {
            LoadFromXML(FMemoXML->toPlainText());
        } catch (const EBrimlowError& e) {
            UDialogos::MostraErro(this, e.Message());
            // A parse error keeps the raw page open with its text, letting the user correct it.
            return false;
        }
        return true;
    }
    // Going to the raw page writes the fields into the changeSet and shows its XML, remembering it
    // so btnGravarClick can tell whether it was edited.
    SetFieldsToChangeSet();
    FXmlMostrado = FModel->changeSet().XML();
    FMemoXML->setPlainText(FXmlMostrado);
    return true;
}

// The tab widget has already switched: a refused change goes straight back.
void TFArtefatoScriptChangeSet::MudouPagina(int APage)
{
    // The flag ignores the currentChanged that setCurrentIndex sends while going back.
    if (FVoltandoPagina || APage == FPaginaAtual)
        return;
    if (pgCtrlMainPageChanging(APage)) {
        FPaginaAtual = APage;
        return;
    }
    // For example, bad XML on the raw page and a click on the tree tab: the tab switches, parsing
    // fails, FPaginaAtual stays on the raw page and the tab is set back to it.
    FVoltandoPagina = true;
    FPaginas->setCurrentIndex(FPaginaAtual);
    FVoltandoPagina = false;
}

void TFArtefatoScriptChangeSet::btnResetarClick()
{
    // Drops every edit for an empty changeSet; only a later save stores it.
    CreateEmptyChangeSet();
}

// Text typed into the raw view counts as it would on a change of page: saving without
// parsing it would drop it without a word.
void TFArtefatoScriptChangeSet::btnGravarClick()
{
    // Parsing happens only on the raw page, when editable and its text differs from what was
    // shown; a parse error reaches Executa and the dialog stays open.
    if (FPaginaAtual == tabXML && !FReadOnly && FMemoXML->toPlainText() != FXmlMostrado) {
        LoadFromXML(FMemoXML->toPlainText());
        // Remembered so a second click does not parse the same text again.
        FXmlMostrado = FMemoXML->toPlainText();
    }
    // Ends UDialogos::Executa in DoEditChangeSet, which then saves.
    accept();
}
