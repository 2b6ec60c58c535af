/*
 * Builds and runs the registration dialog that subclasses use to edit or create a catalogue row.
 * The constructor makes only the identifier input; the subclass makes its own inputs and then
 * calls Monta, which lays them out with the situation group, the Urls group and the button row.
 * Mostra loads the inputs through CarregaCampos, which calls the subclass' Carrega, and runs the
 * dialog. OK runs Valida and then Grava, and closes only when both succeed.
 */
#include "ui/UDialogoCadastro.h"

#include "catalogue/UVersoes.h"
#include "frame/UErros.h"
#include "ui/UDialogos.h"
#include "ui/UGitTemplate.h"
#include "ui/UGrupoUrls.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The radio group "Situação" with one button per (caption, code), the first one checked.
QGroupBox* GrupoSituacao(QButtonGroup*& AGrupo, const QList<std::pair<QString, QString>>& AOpcoes, QWidget* AParent)
{
    auto* caixa = new QGroupBox(QStringLiteral("Situação"), AParent);
    caixa->setObjectName(QStringLiteral("rgSituacao"));
    auto* layout = new QHBoxLayout(caixa);
    // The group is parented to the box and handed back through AGrupo, so the caller can read the
    // checked button later.
    AGrupo = new QButtonGroup(caixa);
    for (const auto& [rotulo, codigo] : AOpcoes) {
        auto* radio = new QRadioButton(rotulo, caixa);
        // The code travels as a dynamic property, which lets Situacao and MarcaSituacao map
        // buttons to codes without a separate table.
        radio->setProperty("codigo", codigo);
        AGrupo->addButton(radio);
        layout->addWidget(radio);
    }
    // The first option starts checked, so Situacao returns a real code even if MarcaSituacao is
    // never called.
    AGrupo->buttons().first()->setChecked(true);
    return caixa;
}

QPushButton* Botao(const QString& ATexto, const char* ANome, QWidget* AParent)
{
    auto* botao = new QPushButton(ATexto, AParent);
    botao->setObjectName(QString::fromLatin1(ANome));
    // Not auto-default, so a focused button does not take Enter away from OK.
    botao->setAutoDefault(false);
    return botao;
}

} // namespace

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
    // The subclass gives the identifier's maximum length.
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

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(grupoUrls);
    layout->addLayout(Botoes());
    // A height of 0 is raised to the layout's minimum, so the dialog opens as short as its
    // contents allow.
    resize(520, 0);
}

QHBoxLayout* TFDialogoCadastro::Botoes()
{
    QPushButton* git = Botao(QStringLiteral("HowToGit?"), "btnGit", this);
    git->setToolTip(QStringLiteral("Preenche o Link "));
    QPushButton* ok = Botao(QStringLiteral("OK"), "btnOK", this);
    QPushButton* cancel = Botao(QStringLiteral("Cancel"), "btnCancel", this);
    // Enter anywhere in the dialog confirms it, as Escape cancels it.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFDialogoCadastro::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TFDialogoCadastro::reject);
    connect(git, &QPushButton::clicked, this, &TFDialogoCadastro::btnGitClick);
    auto* layout = new QHBoxLayout;
    layout->addWidget(git);
    layout->addStretch();
    layout->addWidget(ok);
    layout->addWidget(cancel);
    return layout;
}

bool TFDialogoCadastro::Mostra(QString* AIdCriado)
{
    CarregaCampos();
    const bool ok = UDialogos::Executa(*this) == QDialog::Accepted;
    // The identifier is copied only after OK, so a cancelled dialog leaves AIdCriado untouched.
    if (ok && AIdCriado)
        *AIdCriado = Id();
    return ok;
}

QString TFDialogoCadastro::Situacao() const
{
    const QAbstractButton* marcado = rgSituacao->checkedButton();
    // "A" is returned when no button is checked.
    return marcado ? marcado->property("codigo").toString() : QStringLiteral("A");
}

void TFDialogoCadastro::MarcaSituacao(const QString& ACodigo)
{
    // An unknown code checks nothing and leaves the current choice as it is.
    for (QAbstractButton* botao : rgSituacao->buttons())
        if (botao->property("codigo").toString() == ACodigo)
            botao->setChecked(true);
}

QString TFDialogoCadastro::Id() const
{
    return editId->text();
}

void TFDialogoCadastro::CarregaCampos()
{
    Carrega(TVersoes(FSession));
    // The identifier is editable only for a new row, and the situation only for an existing one.
    editId->setEnabled(!FEdit);
    grupoSituacao->setEnabled(FEdit);
}

void TFDialogoCadastro::btnOKClick()
{
    if (!Valida())
        return;
    try {
        TVersoes versoes(FSession);
        // A fresh TVersoes is built on each attempt, so a refused store can be retried from
        // scratch.
        Grava(versoes);
    } catch (const EBrimlowError& e) {
        // On a refusal the message is shown and accept is skipped, so the user can correct the
        // inputs and press OK again.
        UDialogos::MostraErro(this, e.Message());
        return;
    }
    accept();
}

void TFDialogoCadastro::btnGitClick()
{
    SetGitTemplate(grupoUrls->Raiz());
}
