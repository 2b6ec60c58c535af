#pragma once
// The version dialog: a version's row and, when it has one, its own repository location row
// (without one the version follows its project's locations), stored together on OK.
#include "ui/UDialogoCadastro.h"

class QCheckBox;
class TEditorData;

class TFVersoes : public TFDialogoCadastro {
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

    void ckUtilizaConfProjetoClick();

protected:
    // The check box is enabled exactly when the version has no location row of its own, the
    // group "Urls" exactly when the check box is not.
    void Carrega(const TVersoes& AVersoes) override;
    // Both dates typed in full or left empty.
    bool Valida() override;
    void Grava(TVersoes& AVersoes) override;

private:
    QString FProjeto;
    QString FVersao;
    // The version has its own location row, stored or inserted through the check box.
    bool FUrlPropria = false;
    bool FUrlPendente = false;
    QLineEdit* editDependencia;
    TEditorData* editEstimada;
    TEditorData* editFechada;
    QCheckBox* ckUtilizaConfProjeto;
};
