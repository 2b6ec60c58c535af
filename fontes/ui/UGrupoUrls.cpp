/*
 * Builds the "Urls" group box as a form with one memo for the repository root and seven
 * single-line folder fields, and moves a TLocalizacao in and out of it one field at a time.
 * Valores fills the struct by position, so its order must match the order of TLocalizacao's
 * members, which SetValores names one by one.
 */
#include "ui/UGrupoUrls.h"

#include "ui/UEditorMemo.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {

// Makes one named folder field, with setMaxLength capping what the user can type at ATamanho
// characters.
QLineEdit* Pasta(const char* ANome, int ATamanho)
{
    auto* editor = new QLineEdit;
    editor->setObjectName(QString::fromLatin1(ANome));
    editor->setMaxLength(ATamanho);
    return editor;
}

} // namespace

// Each folder field is limited to 30 characters except Modelos, which gets 20; only the caption of
// the script folder changes, taken from ARotuloScripts. The fields are created without a parent
// and take the group as parent when the form layout adds them.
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
    // The braced list follows the member order of TLocalizacao, from Raiz through Java.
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
