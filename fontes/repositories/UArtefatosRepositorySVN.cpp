#include "repositories/UArtefatosRepositorySVN.h"

#include "frame/UErros.h"

void TArtefatosRepositorySVN::InitRepository()
{
}

bool TArtefatosRepositorySVN::CheckoutFile(const QString&, QString& AFileName)
{
    throw EBrimlowError(QStringLiteral("Repositório Subversion não disponível nesta versão: %1").arg(AFileName));
}
