#pragma once
// A Git repository read through the Bitbucket Cloud REST API 2.0.
#include "repositories/UArtefatosRepository.h"

class TArtefatosRepositoryGIT : public TArtefatosRepository {
public:
    using TArtefatosRepository::TArtefatosRepository;
    void InitRepository() override;
    void CloseRepository() override {}
    bool CheckoutFile(const QString& ADestfolder, QString& AFileName) override;
};
