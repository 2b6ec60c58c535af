#include "ui/UGrupoUrls.h"

#include "ui/UEditorMemo.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QLineEdit* Pasta(const char* ANome, int ATamanho)
{
    auto* editor = new QLineEdit;
    editor->setObjectName(QString::fromLatin1(ANome));
    editor->setMaxLength(ATamanho);
    return editor;
}

} // namespace

TGrupoUrls::TGrupoUrls(const QString& ARotuloScripts, QWidget* AParent)
    : QGroupBox(QStringLiteral("Urls"), AParent)
    , FRaiz(new TEditorMemo)
    , FPackages(Pasta("editPackages", 30))
    , FProcedures(Pasta("editProcedures", 30))
    , FTriggers(Pasta("editTriggers", 30))
    , FViews(Pasta("editViews", 30))
    , FModelos(Pasta("editModelos", 20))
    , FScripts(Pasta("editScripts", 30))
    , FJava(Pasta("editJava", 30))
{
    setObjectName(QStringLiteral("grupoUrls"));
    FRaiz->setObjectName(QStringLiteral("editRepoInfo"));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("URI / Git Json"), FRaiz);
    layout->addRow(QStringLiteral("Packages"), FPackages);
    layout->addRow(QStringLiteral("Procedures"), FProcedures);
    layout->addRow(QStringLiteral("Triggers"), FTriggers);
    layout->addRow(QStringLiteral("Views"), FViews);
    layout->addRow(QStringLiteral("Modelos"), FModelos);
    layout->addRow(ARotuloScripts, FScripts);
    layout->addRow(QStringLiteral("Java"), FJava);
}

TLocalizacao TGrupoUrls::Valores() const
{
    return {FRaiz->Texto(), FPackages->text(), FProcedures->text(), FTriggers->text(), FViews->text(), FModelos->text(),
        FScripts->text(), FJava->text()};
}

void TGrupoUrls::SetValores(const TLocalizacao& AValores)
{
    FRaiz->SetTexto(AValores.Raiz);
    FPackages->setText(AValores.Packages);
    FProcedures->setText(AValores.Procedures);
    FTriggers->setText(AValores.Triggers);
    FViews->setText(AValores.Views);
    FModelos->setText(AValores.Modelos);
    FScripts->setText(AValores.Scripts);
    FJava->setText(AValores.Java);
}

// ---------------------------------------------------------------------------------------

// The radio group "Situação" with one button per code, the first one checked.
QGroupBox* GrupoSituacao(QButtonGroup*& AGrupo, const QList<std::pair<QString, QString>>& AOpcoes, QWidget* AParent)
{
    auto* caixa = new QGroupBox(QStringLiteral("Situação"), AParent);
    caixa->setObjectName(QStringLiteral("rgSituacao"));
    auto* layout = new QHBoxLayout(caixa);
    AGrupo = new QButtonGroup(caixa);
    for (const auto& [rotulo, codigo] : AOpcoes) {
        auto* radio = new QRadioButton(rotulo, caixa);
        radio->setProperty("codigo", codigo);
        AGrupo->addButton(radio);
        layout->addWidget(radio);
    }
    AGrupo->buttons().first()->setChecked(true);
    return caixa;
}

QString SituacaoMarcada(const QButtonGroup* AGrupo)
{
    const QAbstractButton* marcado = AGrupo->checkedButton();
    return marcado ? marcado->property("codigo").toString() : QStringLiteral("A");
}

void MarcaSituacao(QButtonGroup* AGrupo, const QString& ACodigo)
{
    for (QAbstractButton* botao : AGrupo->buttons())
        if (botao->property("codigo").toString() == ACodigo)
            botao->setChecked(true);
}

QHBoxLayout* BotoesDialogo(QDialog* ADialogo, QPushButton*& AOk, QPushButton*& ACancel, QPushButton*& AGit)
{
    AGit = new QPushButton(QStringLiteral("HowToGit?"), ADialogo);
    AGit->setObjectName(QStringLiteral("btnGit"));
    AGit->setToolTip(QStringLiteral("Preenche o Link "));
    AOk = new QPushButton(QStringLiteral("OK"), ADialogo);
    AOk->setObjectName(QStringLiteral("btnOK"));
    ACancel = new QPushButton(QStringLiteral("Cancel"), ADialogo);
    ACancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* botao : {AGit, AOk, ACancel})
        botao->setAutoDefault(false);
    // Enter anywhere in the dialog confirms it, as Escape cancels it.
    AOk->setDefault(true);
    auto* layout = new QHBoxLayout;
    layout->addWidget(AGit);
    layout->addStretch();
    layout->addWidget(AOk);
    layout->addWidget(ACancel);
    return layout;
}
