#include "repositories/UArtefatosRepositoryGIT.h"

#include "frame/UErros.h"

void TArtefatosRepositoryGIT::InitRepository()
{
    throw EBrimlowError(QStringLiteral("Repositório Git não disponível nesta versão."));
}

bool TArtefatosRepositoryGIT::CheckoutFile(const QString&, QString&)
{
    throw EBrimlowError(QStringLiteral("Repositório Git não disponível nesta versão."));
}
