#include "ui/UProjetos.h"

#include "catalogue/UVersoes.h"
#include "frame/UErros.h"
#include "ui/UDialogos.h"
#include "ui/UGitTemplate.h"
#include "ui/UGrupoUrls.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFProjetos::TFProjetos(TCatalogueSession& ASession, const QString& AProjeto, bool AEdit, QWidget* AParent)
    : QDialog(AParent)
    , FSession(ASession)
    , FProjeto(AProjeto)
    , FEdit(AEdit)
    , editId(new QLineEdit(this))
    , editDescricao(new QLineEdit(this))
    , grupoUrls(new TGrupoUrls(QStringLiteral("ListaBI"), this))
{
    setWindowTitle(QStringLiteral("Projetos"));
    setObjectName(QStringLiteral("FProjetos"));
    editId->setObjectName(QStringLiteral("editId"));
    editId->setMaxLength(30);
    editDescricao->setObjectName(QStringLiteral("editDescricao"));
    editDescricao->setMaxLength(100);
    grupoSituacao = GrupoSituacao(rgSituacao,
        {{QStringLiteral("Ativo"), QStringLiteral("A")}, {QStringLiteral("Inativo"), QStringLiteral("I")}}, this);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Id"), editId);
    campos->addRow(QStringLiteral("Descrição"), editDescricao);
    campos->addRow(grupoSituacao);
    QPushButton *ok, *cancel, *git;
    QHBoxLayout* botoes = BotoesDialogo(this, ok, cancel, git);
    connect(ok, &QPushButton::clicked, this, &TFProjetos::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TFProjetos::reject);
    connect(git, &QPushButton::clicked, this, &TFProjetos::btnGitClick);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(grupoUrls);
    layout->addLayout(botoes);
    resize(520, 0);
}

bool TFProjetos::ShowProj(
    TCatalogueSession& ASession, const QString& AProjeto, bool AEdit, QWidget* AOwner, QString* AIdCriado)
{
    TFProjetos dialogo(ASession, AProjeto, AEdit, AOwner);
    dialogo.CarregaCampos();
    const bool ok = UDialogos::Executa(dialogo) == QDialog::Accepted;
    if (ok && AIdCriado)
        *AIdCriado = dialogo.IdProjeto();
    return ok;
}

bool TFProjetos::EditProj(TCatalogueSession& ASession, const QString& AProjeto, QWidget* AOwner)
{
    return ShowProj(ASession, AProjeto, true, AOwner);
}

bool TFProjetos::NovoProj(TCatalogueSession& ASession, QWidget* AOwner, QString* AIdCriado)
{
    return ShowProj(ASession, {}, false, AOwner, AIdCriado);
}

QString TFProjetos::IdProjeto() const
{
    return editId->text();
}

void TFProjetos::CarregaCampos()
{
    const TVersoes versoes(FSession);
    TProjeto projeto;
    if (FEdit) {
        const std::optional<TProjeto> lido = versoes.LeProjeto(FProjeto);
        if (!lido)
            throw ECatalogueError(QStringLiteral("O projeto %1 não existe.").arg(FProjeto));
        projeto = *lido;
    }
    editId->setText(projeto.Id);
    editDescricao->setText(projeto.Descricao);
    MarcaSituacao(rgSituacao, projeto.Situacao);
    grupoUrls->SetValores(versoes.LeUrlP(projeto.Id).value_or(LocalizacaoPadrao()));
    editId->setEnabled(!FEdit);
    grupoSituacao->setEnabled(FEdit);
}

void TFProjetos::btnOKClick()
{
    const TProjeto projeto {editId->text(), editDescricao->text(), SituacaoMarcada(rgSituacao)};
    try {
        TVersoes(FSession).GravaProjeto(projeto, !FEdit, grupoUrls->Valores());
    } catch (const EBrimlowError& e) {
        UDialogos::MostraErro(this, e.Message());
        return;
    }
    accept();
}

void TFProjetos::btnGitClick()
{
    SetGitTemplate(grupoUrls->Raiz());
}
