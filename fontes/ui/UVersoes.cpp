#include "ui/UVersoes.h"

#include "catalogue/UVersoes.h"
#include "frame/UErros.h"
#include "ui/UDialogos.h"
#include "ui/UEditorData.h"
#include "ui/UEditorMemo.h"
#include "ui/UGitTemplate.h"
#include "ui/UGrupoUrls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TEditorData* Data(const char* ANome, QWidget* AParent)
{
    auto* editor = new TEditorData(AParent);
    editor->setObjectName(QString::fromLatin1(ANome));
    return editor;
}

} // namespace

TFVersoes::TFVersoes(
    TCatalogueSession& ASession, const QString& AProjeto, const QString& AVersao, bool AEdit, QWidget* AParent)
    : QDialog(AParent)
    , FSession(ASession)
    , FProjeto(AProjeto)
    , FVersao(AVersao)
    , FEdit(AEdit)
    , editId(new QLineEdit(this))
    , editDependencia(new QLineEdit(this))
    , editEstimada(Data("editEstimada", this))
    , editFechada(Data("editFechada", this))
    , ckUtilizaConfProjeto(new QCheckBox(QStringLiteral("Utiliza configurações do projeto"), this))
    , grupoUrls(new TGrupoUrls(QStringLiteral("Scripts"), this))
{
    setWindowTitle(QStringLiteral("Versões"));
    setObjectName(QStringLiteral("FVersoes"));
    editId->setObjectName(QStringLiteral("editId"));
    editId->setMaxLength(10);
    editDependencia->setObjectName(QStringLiteral("editDependencia"));
    editDependencia->setMaxLength(10);
    ckUtilizaConfProjeto->setObjectName(QStringLiteral("ckUtilizaConfProjeto"));
    ckUtilizaConfProjeto->setChecked(true);
    grupoSituacao = GrupoSituacao(rgSituacao,
        {{QStringLiteral("Ativo"), QStringLiteral("A")}, {QStringLiteral("Inativo"), QStringLiteral("I")},
            {QStringLiteral("Fechado"), QStringLiteral("F")}},
        this);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Id"), editId);
    campos->addRow(QStringLiteral("V.Depend."), editDependencia);
    campos->addRow(QStringLiteral("Dt.Estimada"), editEstimada);
    campos->addRow(QStringLiteral("Dt.Fechada"), editFechada);
    campos->addRow(grupoSituacao);
    campos->addRow(ckUtilizaConfProjeto);
    QPushButton *ok, *cancel, *git;
    QHBoxLayout* botoes = BotoesDialogo(this, ok, cancel, git);
    connect(ok, &QPushButton::clicked, this, &TFVersoes::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TFVersoes::reject);
    connect(git, &QPushButton::clicked, this, &TFVersoes::btnGitClick);
    connect(ckUtilizaConfProjeto, &QCheckBox::clicked, this, &TFVersoes::ckUtilizaConfProjetoClick);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(grupoUrls);
    layout->addLayout(botoes);
    resize(520, 0);
}

bool TFVersoes::EditVersao(
    TCatalogueSession& ASession, const QString& AProjeto, const QString& AVersao, QWidget* AOwner)
{
    TFVersoes dialogo(ASession, AProjeto, AVersao, true, AOwner);
    dialogo.CarregaCampos();
    return UDialogos::Executa(dialogo) == QDialog::Accepted;
}

bool TFVersoes::NovoVersao(TCatalogueSession& ASession, const QString& AProjeto, QWidget* AOwner, QString* AIdCriado)
{
    TFVersoes dialogo(ASession, AProjeto, {}, false, AOwner);
    dialogo.CarregaCampos();
    const bool ok = UDialogos::Executa(dialogo) == QDialog::Accepted;
    if (ok && AIdCriado)
        *AIdCriado = dialogo.editId->text();
    return ok;
}

void TFVersoes::CarregaCampos()
{
    const TVersoes versoes(FSession);
    TVersao versao;
    versao.Projeto = FProjeto;
    if (FEdit) {
        const std::optional<TVersao> lida = versoes.LeVersao(FProjeto, FVersao);
        if (!lida)
            throw ECatalogueError(QStringLiteral("A versão %1 do projeto %2 não existe.").arg(FVersao, FProjeto));
        versao = *lida;
    }
    editId->setText(versao.Id);
    editDependencia->setText(versao.Dependencia);
    editEstimada->SetData(versao.Estimada);
    editFechada->SetData(versao.Fechada);
    MarcaSituacao(rgSituacao, versao.Situacao);

    const std::optional<TLocalizacao> url = FEdit ? versoes.LeUrlV(FProjeto, FVersao) : std::nullopt;
    FUrlPropria = url.has_value();
    FUrlPendente = false;
    grupoUrls->SetValores(url.value_or(TLocalizacao()));
    ckUtilizaConfProjeto->setEnabled(!FUrlPropria);
    grupoUrls->setEnabled(!ckUtilizaConfProjeto->isEnabled());
    editId->setEnabled(!FEdit);
    grupoSituacao->setEnabled(FEdit);
}

void TFVersoes::ckUtilizaConfProjetoClick()
{
    if (!ckUtilizaConfProjeto->isChecked() && !FUrlPropria && !FUrlPendente) {
        // A row of defaults, not a copy of the project's values.
        grupoUrls->SetValores(LocalizacaoPadrao());
        FUrlPendente = true;
    } else if (ckUtilizaConfProjeto->isChecked() && FUrlPendente) {
        grupoUrls->SetValores(TLocalizacao());
        FUrlPendente = false;
    }
    grupoUrls->setEnabled(!ckUtilizaConfProjeto->isChecked());
}

void TFVersoes::btnOKClick()
{
    for (const auto& [editor, rotulo] : {std::pair(editEstimada, "Dt.Estimada"), std::pair(editFechada, "Dt.Fechada")})
        if (!editor->Valida()) {
            UDialogos::Mensagem(this, QMessageBox::Warning, QStringLiteral("Aviso"),
                QStringLiteral("\"%1\" não é uma data de \"%2\": digite-a como %3 ou escolha-a no calendário.")
                    .arg(editor->text(), QLatin1String(rotulo), TEditorData::Formato()));
            editor->setFocus();
            return;
        }
    TVersao versao {FProjeto, editId->text(), editDependencia->text(), editEstimada->Data(), editFechada->Data(),
        SituacaoMarcada(rgSituacao)};
    const std::optional<TLocalizacao> url
        = FUrlPropria || FUrlPendente ? std::optional(grupoUrls->Valores()) : std::nullopt;
    try {
        TVersoes(FSession).GravaVersao(versao, !FEdit, url);
    } catch (const EBrimlowError& e) {
        UDialogos::MostraErro(this, e.Message());
        return;
    }
    accept();
}

void TFVersoes::btnGitClick()
{
    SetGitTemplate(grupoUrls->Raiz());
}
