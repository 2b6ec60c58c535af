#pragma once
// The version dialog: a version's row and, when it has one, its own repository location row
// (without one the version follows its project's locations), stored together on OK.
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class TCatalogueSession;
class TEditorData;
class TGrupoUrls;

class TFVersoes : public QDialog {
    Q_OBJECT
public:
    // AProjeto, AVersao: the main window's selection (the version is edited when AEdit; a new
    // version belongs to the project).
    TFVersoes(TCatalogueSession& ASession, const QString& AProjeto, const QString& AVersao, bool AEdit,
        QWidget* AParent = nullptr);

    // Show the dialog for the selected version / a new version; true when closed with OK.
    // NovoVersao gives the new version's identifier in AIdCriado.
    static bool EditVersao(
        TCatalogueSession& ASession, const QString& AProjeto, const QString& AVersao, QWidget* AOwner);
    static bool NovoVersao(
        TCatalogueSession& ASession, const QString& AProjeto, QWidget* AOwner, QString* AIdCriado = nullptr);

    // Reads the rows into the inputs and sets their state: the check box is enabled exactly
    // when the version has no location row of its own, the group "Urls" exactly when the
    // check box is not.
    void CarregaCampos();
    void btnOKClick();
    void btnGitClick();
    void ckUtilizaConfProjetoClick();

private:
    TCatalogueSession& FSession;
    QString FProjeto;
    QString FVersao;
    bool FEdit;
    // The version has its own location row, stored or inserted through the check box.
    bool FUrlPropria = false;
    bool FUrlPendente = false;
    QLineEdit* editId;
    QLineEdit* editDependencia;
    TEditorData* editEstimada;
    TEditorData* editFechada;
    QButtonGroup* rgSituacao;
    QWidget* grupoSituacao;
    QCheckBox* ckUtilizaConfProjeto;
    TGrupoUrls* grupoUrls;
};
