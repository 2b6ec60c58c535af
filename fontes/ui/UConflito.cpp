/*
 * Shows the two warnings for a write that found its row changed or deleted by someone else, both
 * starting with C_ALTERADO_POR_OUTRO. ReaplicaSobreOutro asks Yes or No with No as the default, so
 * a plain Enter keeps the other user's change. AvisaAlteradoPorOutro only informs, adding the
 * caller's text after a blank line.
 */
#include "ui/UConflito.h"

#include "catalogue/UManutencao.h"
#include "ui/UDialogos.h"

bool ReaplicaSobreOutro(QWidget* AParent)
{
    return UDialogos::Mensagem(AParent, QMessageBox::Warning, QStringLiteral("Atenção"),
               C_ALTERADO_POR_OUTRO
                   + QStringLiteral(".\n\nO registro foi recarregado com o que está gravado agora.\n"
                                    "Sim: aplicar a sua alteração sobre ele.\n"
                                    "Não: manter a alteração do outro usuário."),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void AvisaAlteradoPorOutro(QWidget* AParent, const QString& AComplemento)
{
    UDialogos::Mensagem(AParent, QMessageBox::Warning, QStringLiteral("Atenção"),
        C_ALTERADO_POR_OUTRO + QStringLiteral(".\n\n") + AComplemento);
}
