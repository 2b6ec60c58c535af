#pragma once
// A repository kept in a local folder (a working copy or clone the build job already has),
// named by a REPO_INFO with the scheme "file" ("file:///srv/fontes"). Names are looked up as in
// Subversion.
#include "repositories/UArtefatosRepository.h"

// The folder a listed file lies in.
class TPastaLocal : public TRepoEntry {
public:
    explicit TPastaLocal(const QString& APasta)
        : pasta(APasta)
    {
    }
    QString pasta;
};

class TArtefatosRepositoryLocal : public TArtefatosRepository {
public:
    using TArtefatosRepository::TArtefatosRepository;

    // Lists the files of the seven folders; a missing folder lists nothing. Raises EFileError
    // for a location that names no folder.
    void InitRepository() override;
    void CloseRepository() override { }
    // Copies a listed file into ADestfolder and substitutes its macros (not in .JAR,
    // .CLASS, .PDC); false when the name is listed nowhere. Raises EFileError, copying
    // nothing, for a file that is not a regular file inside the repository's folder (a link
    // leading out of it, a device) or that holds more than [HTTP] MaxBytes.
    bool CheckoutFile(const QString& ADestfolder, QString& AFileName) override;

    // A name listed nowhere is not found.
    TArquivoNoRepositorio Localiza(const QString& AFileName) override;
    std::optional<QByteArray> LeSemBaixar(const TArquivoNoRepositorio& AArquivo) const override;

    // The local folder REPO_INFO names.
    QString RootFolder() const;
    QString PastaLocal() const override { return RootFolder(); }

private:
    // The bytes of a listed file, within the rules of CheckoutFile.
    QByteArray LeArquivo(const QString& AArquivo) const;
    // [HTTP] MaxBytes, read when the folders are listed.
    qint64 FLimite = 0;
};
