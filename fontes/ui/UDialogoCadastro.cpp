#include "ui/UDialogoCadastro.h"

#include "catalogue/UVersoes.h"
#include "frame/UErros.h"
#include "ui/UDialogos.h"
#include "ui/UGitTemplate.h"
#include "ui/UGrupoUrls.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFDialogoCadastro::TFDialogoCadastro(TCatalogueSession& ASession, bool AEdit, const QString& ATitulo,
    const QString& ANome, int ATamanhoId, QWidget* AParent)
    : QDialog(AParent)
    , FEdit(AEdit)
    , editId(new QLineEdit(this))
    , FSession(ASession)
{
    setWindowTitle(ATitulo);
    setObjectName(ANome);
    editId->setObjectName(QStringLiteral("editId"));
    editId->setMaxLength(ATamanhoId);
}

void TFDialogoCadastro::Monta(const QList<std::pair<QString, QWidget*>>& ACampos,
    const QList<std::pair<QString, QString>>& ASituacoes, QWidget* AAbaixo, const QString& ARotuloScripts)
{
    grupoUrls = new TGrupoUrls(ARotuloScripts, this);
    grupoSituacao = GrupoSituacao(rgSituacao, ASituacoes, this);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Id"), editId);
    for (const auto& [rotulo, campo] : ACampos)
        campos->addRow(rotulo, campo);
    campos->addRow(grupoSituacao);
    if (AAbaixo)
        campos->addRow(AAbaixo);
    QPushButton *ok, *cancel, *git;
    QHBoxLayout* botoes = BotoesDialogo(this, ok, cancel, git);
    connect(ok, &QPushButton::clicked, this, &TFDialogoCadastro::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TFDialogoCadastro::reject);
    connect(git, &QPushButton::clicked, this, &TFDialogoCadastro::btnGitClick);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(grupoUrls);
    layout->addLayout(botoes);
    resize(520, 0);
}

bool TFDialogoCadastro::Mostra(QString* AIdCriado)
{
    CarregaCampos();
    const bool ok = UDialogos::Executa(*this) == QDialog::Accepted;
    if (ok && AIdCriado)
        *AIdCriado = Id();
    return ok;
}

QString TFDialogoCadastro::Id() const
{
    return editId->text();
}

void TFDialogoCadastro::CarregaCampos()
{
    Carrega(TVersoes(FSession));
    editId->setEnabled(!FEdit);
    grupoSituacao->setEnabled(FEdit);
}

void TFDialogoCadastro::btnOKClick()
{
    if (!Valida())
        return;
    try {
        TVersoes versoes(FSession);
        Grava(versoes);
    } catch (const EBrimlowError& e) {
        UDialogos::MostraErro(this, e.Message());
        return;
    }
    accept();
}

void TFDialogoCadastro::btnGitClick()
{
    SetGitTemplate(grupoUrls->Raiz());
}
