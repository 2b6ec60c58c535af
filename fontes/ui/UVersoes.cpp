/*
 * Dialog for one version's row and its optional location row, built on TFDialogoCadastro, whose
 * Carrega, Valida and Grava it overrides. FUrlPropria records that the version already had a
 * location row when it was loaded. FUrlPendente records that the user unchecked "Utiliza
 * configurações do projeto" and received a new row of defaults. Grava hands a location row to
 * GravaVersao only when one of the two flags is set; otherwise it passes none, and the version
 * keeps following its project.
 */
#include "ui/UVersoes.h"

#include "catalogue/UVersoes.h"
#include "frame/UErros.h"
#include "ui/UDialogos.h"
#include "ui/UEditorData.h"
#include "ui/UGrupoUrls.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// A date editor named ANome, so the widget can be found by its object name.
TEditorData* Data(const char* ANome, QWidget* AParent)
{
    auto* editor = new TEditorData(AParent);
    editor->setObjectName(QString::fromLatin1(ANome));
    return editor;
}

} // namespace

TFVersoes::TFVersoes(
    TCatalogueSession& ASession, const QString& AProjeto, const QString& AVersao, bool AEdit, QWidget* AParent)
    : TFDialogoCadastro(ASession, AEdit, QStringLiteral("Versões"), QStringLiteral("FVersoes"), 10, AParent)
    , FProjeto(AProjeto)
    , FVersao(AVersao)
    , editDependencia(new QLineEdit(this))
    , editEstimada(Data("editEstimada", this))
    , editFechada(Data("editFechada", this))
    , ckUtilizaConfProjeto(new QCheckBox(QStringLiteral("Utiliza configurações do projeto"), this))
{
    editDependencia->setObjectName(QStringLiteral("editDependencia"));
    // The dependency accepts at most 10 characters.
    editDependencia->setMaxLength(10);
    ckUtilizaConfProjeto->setObjectName(QStringLiteral("ckUtilizaConfProjeto"));
    // The box starts checked; Carrega only decides whether it is enabled.
    ckUtilizaConfProjeto->setChecked(true);
    Monta({{QStringLiteral("V.Depend."), editDependencia}, {QStringLiteral("Dt.Estimada"), editEstimada},
              {QStringLiteral("Dt.Fechada"), editFechada}},
        {{QStringLiteral("Ativo"), QStringLiteral("A")}, {QStringLiteral("Inativo"), QStringLiteral("I")},
            {QStringLiteral("Fechado"), QStringLiteral("F")}},
        ckUtilizaConfProjeto, QStringLiteral("Scripts"));
    // clicked, not toggled: only a click by the user changes the pending row.
    connect(ckUtilizaConfProjeto, &QCheckBox::clicked, this, &TFVersoes::ckUtilizaConfProjetoClick);
}

bool TFVersoes::EditVersao(
    TCatalogueSession& ASession, const QString& AProjeto, const QString& AVersao, QWidget* AOwner)
{
    // The dialog lives on the stack for the one modal run; Mostra reports whether it closed with
    // OK.
    TFVersoes dialogo(ASession, AProjeto, AVersao, true, AOwner);
    return dialogo.Mostra();
}

bool TFVersoes::NovoVersao(TCatalogueSession& ASession, const QString& AProjeto, QWidget* AOwner, QString* AIdCriado)
{
    TFVersoes dialogo(ASession, AProjeto, {}, false, AOwner);
    return dialogo.Mostra(AIdCriado);
}

void TFVersoes::Carrega(const TVersoes& AVersoes)
{
    // A new version starts blank apart from its project; an edited version must exist, or loading
    // stops with ECatalogueError.
    TVersao versao;
    versao.Projeto = FProjeto;
    if (FEdit) {
        const std::optional<TVersao> lida = AVersoes.LeVersao(FProjeto, FVersao);
        if (!lida)
            throw ECatalogueError(QStringLiteral("A versão %1 do projeto %2 não existe.").arg(FVersao, FProjeto));
        versao = *lida;
    }
    editId->setText(versao.Id);
    editDependencia->setText(versao.Dependencia);
    editEstimada->SetData(versao.Estimada);
    editFechada->SetData(versao.Fechada);
    MarcaSituacao(versao.Situacao);

    // A new version never has a location row of its own.
    const std::optional<TLocalizacao> url = FEdit ? AVersoes.LeUrlV(FProjeto, FVersao) : std::nullopt;
    FUrlPropria = url.has_value();
    FUrlPendente = false;
    grupoUrls->SetValores(url.value_or(TLocalizacao()));
    // Example: a version with its own row disables the box, and since the box stays checked, the
    // group is enabled. A version without one gets an enabled, checked box and a disabled group.
    ckUtilizaConfProjeto->setEnabled(!FUrlPropria);
    grupoUrls->setEnabled(!ckUtilizaConfProjeto->isEnabled());
}

void TFVersoes::ckUtilizaConfProjetoClick()
{
    // The first uncheck fills the group with defaults and marks the row pending. Checking again
    // clears the group and drops the pending row, so nothing is inserted. While FUrlPropria holds,
    // the box is disabled and cannot reach here.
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

bool TFVersoes::Valida()
{
    // The dates are checked in order; the first invalid one is reported, gets the focus and stops
    // the save.
    for (const auto& [editor, rotulo] : {std::pair(editEstimada, "Dt.Estimada"), std::pair(editFechada, "Dt.Fechada")})
        if (!editor->Valida()) {
            UDialogos::Mensagem(this, QMessageBox::Warning, QStringLiteral("Aviso"),
                QStringLiteral("\"%1\" não é uma data de \"%2\": digite-a como %3 ou escolha-a no calendário.")
                    .arg(editor->text(), QLatin1String(rotulo), TEditorData::Formato()));
            editor->setFocus();
            return false;
        }
    return true;
}

void TFVersoes::Grava(TVersoes& AVersoes)
{
    const TVersao versao {
        FProjeto, editId->text(), editDependencia->text(), editEstimada->Data(), editFechada->Data(), Situacao()};
    const std::optional<TLocalizacao> url
        = FUrlPropria || FUrlPendente ? std::optional(grupoUrls->Valores()) : std::nullopt;
    // !FEdit asks GravaVersao to insert a new version instead of updating one.
    AVersoes.GravaVersao(versao, !FEdit, url);
}
