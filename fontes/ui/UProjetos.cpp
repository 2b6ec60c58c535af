/*
 * Supplies the project fields to the shared registration dialog and moves one project through
 * TVersoes. Carrega fills the identifier, description, status and repository location. Grava
 * stores all of them in one call, flagged as new when the dialog was not opened for editing.
 * EditProj and NovoProj each build the dialog for a single use and return what Mostra returns.
 */
#include "ui/UProjetos.h"

#include "catalogue/UVersoes.h"
#include "frame/UErros.h"
#include "ui/UGrupoUrls.h"

#include <QLineEdit>

TFProjetos::TFProjetos(TCatalogueSession& ASession, const QString& AProjeto, bool AEdit, QWidget* AParent)
    : TFDialogoCadastro(ASession, AEdit, QStringLiteral("Projetos"), QStringLiteral("FProjetos"), 30, AParent)
    , FProjeto(AProjeto)
    , editDescricao(new QLineEdit(this))
{
    editDescricao->setObjectName(QStringLiteral("editDescricao"));
    editDescricao->setMaxLength(100);
    Monta({{QStringLiteral("Descrição"), editDescricao}},
        {{QStringLiteral("Ativo"), QStringLiteral("A")}, {QStringLiteral("Inativo"), QStringLiteral("I")}}, nullptr,
        QStringLiteral("ListaBI"));
}

bool TFProjetos::EditProj(TCatalogueSession& ASession, const QString& AProjeto, QWidget* AOwner)
{
    TFProjetos dialogo(ASession, AProjeto, true, AOwner);
    return dialogo.Mostra();
}

bool TFProjetos::NovoProj(TCatalogueSession& ASession, QWidget* AOwner, QString* AIdCriado)
{
    TFProjetos dialogo(ASession, {}, false, AOwner);
    return dialogo.Mostra(AIdCriado);
}

void TFProjetos::Carrega(const TVersoes& AVersoes)
{
    TProjeto projeto;
    // A new project starts from a default TProjeto. An edit of a project that LeProjeto does not
    // find throws ECatalogueError naming it.
    if (FEdit) {
        const std::optional<TProjeto> lido = AVersoes.LeProjeto(FProjeto);
        if (!lido)
            throw ECatalogueError(QStringLiteral("O projeto %1 não existe.").arg(FProjeto));
        projeto = *lido;
    }
    editId->setText(projeto.Id);
    editDescricao->setText(projeto.Descricao);
    MarcaSituacao(projeto.Situacao);
    // When the project has no stored location row, the default location is shown.
    grupoUrls->SetValores(AVersoes.LeUrlP(projeto.Id).value_or(LocalizacaoPadrao()));
}

void TFProjetos::Grava(TVersoes& AVersoes)
{
    // The second argument is true only for a new project.
    AVersoes.GravaProjeto({editId->text(), editDescricao->text(), Situacao()}, !FEdit, grupoUrls->Valores());
}
