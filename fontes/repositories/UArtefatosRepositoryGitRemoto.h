#pragma once
// A Git location read through Git's own protocol (HTTPS or SSH), from a local mirror of its
// remote: the remote the descriptor's "remote" member names, or the address Bitbucket
// publishes when [GIT] Transport is git. Files are looked up as through the REST API
// (TArtefatosRepositoryGIT): the seven folders of the branch head in one sorted list, by the
// bare name, so both ways give the same bytes.
#include "repositories/UArtefatosRepository.h"
#include "repositories/UArtefatosRepositoryGIT.h"
#include "repositories/UGit2.h"
#include "repositories/UGitRemoto.h"

#include <memory>

class TEspelhoGit;

// A listed file: the blob to read and its path in the commit.
class TGitBlobInfo : public TRepoEntry {
public:
    TGitBlobInfo(const git_oid& ABlob, const QString& ACaminho)
        : Blob(ABlob)
        , Caminho(ACaminho)
    {
    }
    git_oid Blob;
    QString Caminho;
};

// True when a location is read through Git's protocol: a Git descriptor with a "remote"
// member, or any Git descriptor when [GIT] Transport is git. Raises EBrimlowError for a
// Transport setting that is neither api nor git.
bool ViaProtocoloGit(const TProjectRepositoryConfig& AConfig);

class TArtefatosRepositoryGitRemoto : public TArtefatosRepository, public TListaBranchesGit {
public:
    // Reads the settings (TGitSettings::Load).
    TArtefatosRepositoryGitRemoto(const QString& ACIDPROJ, const QString& ACIDVERS,
        const TProjectRepositoryConfig& ARepoConfig, const TProjectRepositoryVariables& ARepoVariables);
    ~TArtefatosRepositoryGitRemoto() override;

    // Fetches the branch into the mirror and lists the files of the seven folders at its
    // head into listaPacks, sorted. The mirror stays held by this run until CloseRepository.
    // A missing branch or folder and a failed fetch end through WriteErrorAndAbort (101).
    void InitRepository() override;
    void CloseRepository() override;
    // Writes a listed file under the name exactly as given; false (nothing written) when the
    // name is not listed.
    bool CheckoutFile(const QString& ADestfolder, QString& AFileName) override;
    // A listed file, found in the mirror's commit.
    TArquivoNoRepositorio Localiza(const QString& AFileName) override;
    // The mirror is on this machine: a listed file's bytes are read from it, macros unchanged.
    std::optional<QByteArray> LeSemBaixar(const TArquivoNoRepositorio& AArquivo) const override;

    // Every branch of the remote, by name, after fetching them all. Needs no initialisation.
    TBitbucketBranchList GetBranchesList() override;

    // Replaces the settings read at construction; takes effect before the first fetch.
    void SetSettings(const TGitSettings& ASettings) { FSettings = ASettings; }

private:
    // The remote of the descriptor and the mirror that holds it, opened (and held) now.
    TEspelhoGit& Espelho(const QJsonObject& ADescriptor);
    TGitSettings FSettings;
    TRemotoGit FRemoto;
    std::unique_ptr<TEspelhoGit> FEspelho;
    QString FCommit;
};
