#pragma once
// The project dialog: a project's row and its repository location row, stored together when
// the dialog is confirmed.
#include "ui/UDialogoCadastro.h"

class TFProjetos : public TFDialogoCadastro {
    Q_OBJECT
public:
    // AProjeto: the project selected in the main window (edited when AEdit).
    TFProjetos(TCatalogueSession& ASession, const QString& AProjeto, bool AEdit, QWidget* AParent = nullptr);

    // Show the dialog for the selected project / a new project; true when closed with OK.
    // NovoProj gives the new project's identifier in AIdCriado.
    static bool EditProj(TCatalogueSession& ASession, const QString& AProjeto, QWidget* AOwner);
    static bool NovoProj(TCatalogueSession& ASession, QWidget* AOwner, QString* AIdCriado = nullptr);

protected:
    void Carrega(const TVersoes& AVersoes) override;
    void Grava(TVersoes& AVersoes) override;

private:
    QString FProjeto;
    QLineEdit* editDescricao;
};
