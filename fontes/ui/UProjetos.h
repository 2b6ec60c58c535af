#pragma once
// The project dialog: a project's row and its repository location row, stored together when
// the dialog is confirmed.
#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TCatalogueSession;
class TGrupoUrls;

class TFProjetos : public QDialog {
    Q_OBJECT
public:
    // AProjeto: the project selected in the main window (edited when AEdit).
    TFProjetos(TCatalogueSession& ASession, const QString& AProjeto, bool AEdit, QWidget* AParent = nullptr);

    // Show the dialog for the selected project / a new project; true when closed with OK.
    // NovoProj gives the new project's identifier in AIdCriado.
    static bool EditProj(TCatalogueSession& ASession, const QString& AProjeto, QWidget* AOwner);
    static bool NovoProj(TCatalogueSession& ASession, QWidget* AOwner, QString* AIdCriado = nullptr);
    // The identifier typed (the new project's after NovoProj).
    QString IdProjeto() const;

    // Reads the rows (or the defaults of a new project) into the inputs and sets their state.
    void CarregaCampos();
    void btnOKClick();
    void btnGitClick();

private:
    static bool ShowProj(TCatalogueSession& ASession, const QString& AProjeto, bool AEdit, QWidget* AOwner,
        QString* AIdCriado = nullptr);

    TCatalogueSession& FSession;
    QString FProjeto;
    bool FEdit;
    QLineEdit* editId;
    QLineEdit* editDescricao;
    QButtonGroup* rgSituacao;
    QWidget* grupoSituacao;
    TGrupoUrls* grupoUrls;
};
