#pragma once
// A Subversion repository published over HTTP.
#include "repositories/UArtefatosRepository.h"

class TArtefatosRepositorySVN : public TArtefatosRepository {
public:
    using TArtefatosRepository::TArtefatosRepository;
    void InitRepository() override;
    void CloseRepository() override {}
    bool CheckoutFile(const QString& ADestfolder, QString& AFileName) override;
};
