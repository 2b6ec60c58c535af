/*
 * Presents the template from GitTemplate to the user. It is copied to the clipboard and shown in
 * an information box, and for an editor it is written in as typed text and then the editor's memo
 * is opened.
 */
#include "ui/UGitTemplate.h"

#include "repositories/UArtefatosRepository.h"
#include "ui/UDialogos.h"
#include "ui/UEditorMemo.h"

#include <QClipboard>
#include <QGuiApplication>

QString CopyGitTemplateToClipboard(QWidget* AParent)
{
    const QString modelo = GitTemplate();
    QGuiApplication::clipboard()->setText(modelo);
    UDialogos::Mensagem(AParent, QMessageBox::Information, QStringLiteral("Template GIT"),
        QStringLiteral("Template Git-JSON Copiado para a Área de Transferência e Editor!\r"
                       "!!AJUSTE!!! o template no campo para confirmar ->:  \r\r")
            + modelo);
    return modelo;
}

void SetGitTemplate(TEditorMemo* cxDropDown)
{
    // The message is shown under the editor's top-level window, and the memo opens only after
    // Mensagem returns.
    const QString modelo = CopyGitTemplateToClipboard(cxDropDown->window());
    cxDropDown->SetTextoEditado(modelo);
    cxDropDown->AbreMemo();
}
