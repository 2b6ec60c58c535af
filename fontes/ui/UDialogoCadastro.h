#pragma once
// What the project and version dialogs share: the identifier typed only for a new row, the
// radio group "Situação" chosen only for an existing one, the group "Urls", the buttons (Enter
// confirms, Escape cancels) and the store on OK that keeps the dialog open when refused.
#include <QDialog>

class QButtonGroup;
class QHBoxLayout;
class QLineEdit;
class TCatalogueSession;
class TGrupoUrls;
class TVersoes;

class TFDialogoCadastro : public QDialog {
    Q_OBJECT
public:
    // The identifier typed (the new row's once a new-row dialog is confirmed).
    QString Id() const;

    // Reads the rows (or a new row's defaults) into the inputs and sets their state.
    void CarregaCampos();
    void btnOKClick();
    void btnGitClick();

protected:
    // AEdit: an existing row is edited. The identifier input is made first, the subclass'
    // own inputs next (see Monta).
    TFDialogoCadastro(TCatalogueSession& ASession, bool AEdit, const QString& ATitulo, const QString& ANome,
        int ATamanhoId, QWidget* AParent);

    // Called once the subclass' own inputs are made, as the tab order follows the order widgets
    // are made. Lays out the rows ACampos under "Id", the group "Situação" of ASituacoes
    // (caption, code; the first one checked), the widget AAbaixo, the group "Urls"
    // (ARotuloScripts names its script folder) and the buttons.
    void Monta(const QList<std::pair<QString, QWidget*>>& ACampos, const QList<std::pair<QString, QString>>& ASituacoes,
        QWidget* AAbaixo, const QString& ARotuloScripts);

    // The code of the checked situation ("A" when none); checks the button of a code.
    QString Situacao() const;
    void MarcaSituacao(const QString& ACodigo);

    // Shows the dialog loaded; true when closed with OK, the typed identifier then in AIdCriado.
    bool Mostra(QString* AIdCriado = nullptr);

    // The subclass' part of CarregaCampos.
    virtual void Carrega(const TVersoes& AVersoes) = 0;
    // False, once the user is told and the input focused, when an input cannot be stored.
    virtual bool Valida() { return true; }
    // Stores the inputs; throws EBrimlowError when the catalogue refuses them.
    virtual void Grava(TVersoes& AVersoes) = 0;

    const bool FEdit;
    QLineEdit* const editId;
    TGrupoUrls* grupoUrls = nullptr;

private:
    // The row of buttons: "HowToGit?", "OK" (pressed by Enter) and "Cancel".
    QHBoxLayout* Botoes();

    TCatalogueSession& FSession;
    QButtonGroup* rgSituacao = nullptr;
    QWidget* grupoSituacao = nullptr;
};
