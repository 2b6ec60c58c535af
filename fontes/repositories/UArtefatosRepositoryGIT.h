#pragma once
// A Git repository read through the Bitbucket Cloud REST API 2.0: the head commit of a
// branch, the seven object folders at that commit, single files by the addresses the
// listing gives, and the repository's branches. Nothing is cloned.
#include "repositories/UArtefatosRepository.h"
#include "repositories/UBuscaAntecipada.h"
#include "repositories/UHttpClient.h"

#include <QJsonObject>
#include <memory>
#include <optional>
#include <vector>

class TJsonOrderedObject;

// The version's Git descriptor with the branch the run asks for, if any, in place of its own;
// says on the console which branch and descriptor the run uses. For both ways of reaching Git.
TJsonOrderedObject DescritorGit(const TProjectRepositoryConfig& AConfig, const TProjectRepositoryVariables& AVariables);

// The most pages [GIT] MaxPages allows (ten million files in one folder).
inline constexpr qint64 C_MAX_PAGINAS = 100000;

// How the API is reached: section "GIT" of the settings file.
struct TBitbucketSettings {
    // "ApiBase": https, or plain http to a server on this machine (test servers).
    QString ApiBase = QStringLiteral("https://api.bitbucket.org");
    // "Credential": the base64 text after "Basic "; empty sends no Authorization header.
    QString Credential;
    // "CABundle": a CA file for servers with a private certificate authority.
    QString CABundle;
    // "MaxPages": pages read at most for one folder listing, up to C_MAX_PAGINAS.
    int MaxPages = 1000;
    // Section "HTTP": the limits of every request.
    THttpLimites Http;

    // The settings file's values; BRIMLOW_GIT_CREDENTIAL, when not empty, replaces Credential.
    // Raises EBrimlowError for a number setting that is not a whole number above zero.
    static TBitbucketSettings Load();
};

struct TBitbucketBranchInfo {
    QString name;
    QString target_hash;
    QString target_date;
    QString target_message;
};

// One listed branch.
class TBitbucketBranchInfoObj {
public:
    explicit TBitbucketBranchInfoObj(const TBitbucketBranchInfo& AInfo)
        : name(AInfo.name)
        , target_hash(AInfo.target_hash)
        , target_date(AInfo.target_date)
        , target_message(AInfo.target_message)
    {
    }
    QString name;
    QString target_hash;
    QString target_date;
    QString target_message;
};

// The branches in the service's order; the list owns its items.
using TBitbucketBranchList = std::vector<std::unique_ptr<TBitbucketBranchInfoObj>>;

// A repository that lists the branches of its Git repository, for the branch picker.
class TListaBranchesGit {
public:
    virtual ~TListaBranchesGit() = default;
    virtual TBitbucketBranchList GetBranchesList() = 0;
};

// A listed file: where to download it and its size as listed.
class TGitFileInfo : public TRepoEntry {
public:
    TGitFileInfo(const QString& AfileName, const QString& Ahref, qint64 AfileSize)
        : href(Ahref)
        , fileSize(AfileSize)
        , fileName(AfileName)
    {
    }
    QString href;
    qint64 fileSize;
    QString fileName;
};

// Readers of the API's answers; a member missing or of the wrong kind raises EJsonError.
// The branch of a branch answer ("name", "target.hash", "target.date", "target.message").
TBitbucketBranchInfo ReadBranchInfo(const QJsonObject& ADocument);
// The branches of a branch list answer ("values").
std::vector<TBitbucketBranchInfo> ReadBranchList(const QJsonObject& ADocument);

// One page of a folder listing: its files (entries of type "commit_file") and the address of
// the next page, none on the last.
struct TBitbucketFolderPage {
    struct TFile {
        QString Name;
        QString Href;
        qint64 Size = 0;
    };
    std::vector<TFile> Files;
    std::optional<QString> Next;
};
TBitbucketFolderPage ReadFolderPage(const QJsonObject& ADocument);
// The message of an error document ({"type":"error",...}); nothing for any other document.
std::optional<QString> ReadErrorMessage(const QJsonObject& ADocument);

class TArtefatosRepositoryGIT : public TArtefatosRepository, public TListaBranchesGit {
public:
    // Reads the settings (TBitbucketSettings::Load).
    TArtefatosRepositoryGIT(const QString& ACIDPROJ, const QString& ACIDVERS,
        const TProjectRepositoryConfig& ARepoConfig, const TProjectRepositoryVariables& ARepoVariables);

    // Lists every file of the seven folders at the branch head into listaPacks, sorted. A
    // folder whose "next" links lead back to a page already read, or past MaxPages pages,
    // ends through WriteErrorAndAbort (101).
    void InitRepository() override;
    void CloseRepository() override { }
    // Downloads a listed file under the name exactly as given; false (nothing written) when
    // the name is not listed. Service failures end through WriteErrorAndAbort (101).
    bool CheckoutFile(const QString& ADestfolder, QString& AFileName) override;
    // The name exactly as given, as the checkout looks it up.
    TArquivoNoRepositorio Localiza(const QString& AFileName) override;
    // Listed files among AFileNames are downloaded ahead over C_PREFETCH_PARALLEL connections,
    // from the first checkout on, C_PREFETCH_BATCH beyond the last one checked out.
    void PrefetchFiles(const QStringList& AFileNames) override;
    bool PrefetchesFiles() const override { return true; }

    // The first page of the repository's branches (at most 50), in the service's order.
    // Needs no initialisation.
    TBitbucketBranchList GetBranchesList() override;

    // Replaces the settings read at construction; takes effect before the first request.
    void SetSettings(const TBitbucketSettings& ASettings) { FSettings = ASettings; }

private:
    TBitbucketBranchInfo ExtractBranchInfo(const QString& base_url);
    TBitbucketBranchList ExtractBranchListInfo(const QString& base_url);
    void ExtractFilesNames(const QString& base_url, TFolderList& ALista);
    // Reads the folder's pages from AURL on, following "next"; APrimeira is the first page's
    // answer when it was asked already.
    void FetchFiles(const QString& AURL, std::optional<THttpResposta> APrimeira, TFolderList& ALista);
    void DownloadFile(const QString& AOutFileName, qint64 AExpectedSize, const QString& AURL);

    // An address of the API: the base followed by a template whose placeholders take the
    // descriptor's members ({branch} takes ABranch), each path segment percent-encoded. A
    // value with a ".." segment or a control character ends through WriteErrorAndAbort (101).
    QString Address(const QString& ATemplate, const TJsonOrderedObject& ADescriptor, const QString& ABranch) const;
    // GET of an address of the API's server; any other server is refused (the credential
    // goes with every request).
    THttpResposta Get(const QString& AURL);
    // The answer's JSON object; ends through WriteErrorAndAbort naming the address and the
    // HTTP status when there is none (no answer, an empty body, a page that is not JSON).
    QJsonObject ParseAnswer(const QString& AURL, const THttpResposta& AResposta);
    // The answer for an address, used once: one fetched ahead, else (when the address is a
    // planned download) fetched now with the rest of its batch, else a plain GET.
    THttpResposta Fetch(const QString& AURL);
    THttpClient& Http();
    QString ApiBase() const;

    TBitbucketSettings FSettings;
    std::unique_ptr<THttpClient> FHttp;
    // The source folder address of the listed commit; log lines show page addresses from
    // its final "/".
    QString FSourceUrl;
    // What the listing was read at, for telling where a name was looked for.
    QString FListado;
    // Download addresses of the files named by PrefetchFiles and the first folder pages,
    // fetched ahead of their turn.
    TBuscaAntecipada FAntecipada;
};
