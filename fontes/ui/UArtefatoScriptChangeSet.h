#pragma once
// The changeset editor: the modal window in which the user shapes the Liquibase changeSet of
// one script (run flags, the precondition's failure message and reaction, the tree of
// preconditions, and the raw XML for anything else). What it saves goes into the script's
// LIQUIBASE_CHANGESET_XML.
#include "liquibase/UArtefatoChangeSetXML.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeView;
class TCatalogueSession;
class TPreConditionTreeModel;
class TPropertyInspector;

class TFArtefatoScriptChangeSet : public QDialog {
    Q_OBJECT
public:
    enum TPagina { tabPreConditions, tabXML };

    explicit TFArtefatoScriptChangeSet(QWidget* AOwner);
    ~TFArtefatoScriptChangeSet() override;

    // Shows the row's changeSet (the default one when it has none) modally; when the user
    // saves, writes it into the row and the catalogue and returns true. When the catalogue
    // row holds another changeSet by then, the user chooses to write this one over it or keep
    // the other (false); a row gone is told (false). A stored text that does not parse raises
    // its error before anything is shown.
    bool DoEditChangeSet(bool AReadOnly, TChangeSetScriptRow& AODSScripts, TCatalogueSession& ASession);

    // The model operations, with the window's fields and tree kept in step.
    void CreateEmptyChangeSet();
    void LoadFromXML(const QString& AXML);
    void LoadFromDataSet();
    void SetFieldsToChangeSet();
    TResultadoGravacao SaveToDataSet();
    const IXMLDatabaseChangeLog_changeSet& changeSet() const;

    // Rebuilds the tree from the held changeSet's preConditions.
    void DecodeXMLNodes();
    void EnableFields(bool AReadOnly);
    bool ReadOnly() const { return FReadOnly; }

    // The context menu of the tree at APos (viewport coordinates); false when suppressed.
    bool lvPreConditionsContextPopup(const QPoint& APos);
    // Appends a new condition of AKind under the focused operator.
    void popupCondicinalClick(TPreConditionKind AKind);
    // Removes the focused node (not the root) from the tree and the XML.
    void popupRemoverClick();
    // Moving to APage: false (the page stays) when the raw text does not parse.
    bool pgCtrlMainPageChanging(int APage);
    void btnResetarClick();
    void btnGravarClick();

    QTreeView* lvPreConditions() const { return FTree; }
    TPreConditionTreeModel* PreConditions() const { return FTreeModel; }
    TPropertyInspector* Inspector() const { return FInspector; }
    QMenu* popTvActions() const { return FPopup; }
    QPlainTextEdit* memoXML() const { return FMemoXML; }
    QTabWidget* pgCtrlMain() const { return FPaginas; }

private:
    void CriaComponentes();
    void InnerDecode(const QModelIndex& AParent, const TXMLNode& AItem);
    void ListDecode(const QModelIndex& AParent, const std::optional<TXMLNodeList>& AList);
    void lvPreConditionsFocusedNodeChanged(const QModelIndex& ANode);
    void cxRTTIInspector1Edited();
    void MostraCampos();
    void LeCampos();
    void MudouPagina(int APage);
    template <class TAcao> void Executa(TAcao&& AAcao);

    std::unique_ptr<TArtefatoChangeSetModel> FModel;
    TCatalogueSession* FSession = nullptr;
    bool FReadOnly = false;
    int FPaginaAtual = tabPreConditions;
    bool FVoltandoPagina = false;
    // The raw text as the window wrote it on entering that page.
    QString FXmlMostrado;

    QLineEdit* editChangeID;
    QLineEdit* editAuthor;
    QLineEdit* editDbms;
    QLineEdit* editContext;
    QCheckBox* ckRunAllways;
    QCheckBox* ckFailOnError;
    QLineEdit* editFailMessage;
    QComboBox* cmbOnFail;
    QTabWidget* FPaginas;
    QTreeView* FTree;
    TPreConditionTreeModel* FTreeModel;
    TPropertyInspector* FInspector;
    QMenu* FPopup;
    QPlainTextEdit* FMemoXML;
    QPushButton* btnResetar;
    QPushButton* btnGravar;
    QPushButton* btnSair;
};
