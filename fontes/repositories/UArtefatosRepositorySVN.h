#pragma once
// A Subversion repository published over HTTP: every folder answers with an HTML page that
// lists its entries, every file with its content.
#include "repositories/UArtefatosRepository.h"
#include "repositories/UBuscaAntecipada.h"

class THttpClient;

// The URL of the folder a listed file lies in, ending with "/".
class TUrl : public TRepoEntry {
public:
    explicit TUrl(const QString& AUrl)
        : url(AUrl)
    {
    }
    QString url;
};

// The link targets of a folder listing page, in page order: the targets of "<li><a href="
// items, without empty targets, parent links (anything holding "..") and targets that are
// no plain file name (sub-folders, path separators).
QStringList ListingTargets(const QString& APage);

class TArtefatosRepositorySVN : public TArtefatosRepository {
public:
    TArtefatosRepositorySVN(const QString& ACIDPROJ, const QString& ACIDVERS,
        const TProjectRepositoryConfig& ARepoConfig, const TProjectRepositoryVariables& ARepoVariables);
    ~TArtefatosRepositorySVN() override;

    // Reads the seven folder listings below REPO_INFO; a folder that does not answer with a
    // listing lists nothing, with a log line giving the address and the cause. An empty
    // REPO_INFO lists nothing and asks nothing. Raises EHttpError, asking nothing, for a
    // REPO_INFO whose scheme is not http or https.
    void InitRepository() override;
    void CloseRepository() override { }
    // Fetches the file into ADestfolder, from the folder that lists it or else from REPO_INFO,
    // and substitutes its macros (not in .JAR, .CLASS, .PDC). AFileName comes back cleaned and
    // spelled as listed. A file that cannot be fetched follows GetInetFile. Raises EFileError
    // for a name that would leave ADestfolder, and EHttpError as InitRepository.
    bool CheckoutFile(const QString& ADestfolder, QString& AFileName) override;
    // The files of the names are fetched a batch at a time over several
    // connections, when the checkout of the first of each batch comes.
    void PrefetchFiles(const QStringList& AFileNames) override;
    // A name listed in no folder is fetched from REPO_INFO: its listing (read once, at the
    // first such name) tells whether the file is there, spelled exactly so.
    TArquivoNoRepositorio Localiza(const QString& AFileName) override;
    // Without a location there is no server to fetch from, and no name worth reading ahead.
    bool PrefetchesFiles() const override { return !fRepoConfig.REPO_INFO.isEmpty(); }

    // The connection the repository's requests share, opened at the first request (libcurl
    // is loaded then, not when a run without repository files builds this object).
    THttpClient& HttpClient();

private:
    // Raises EHttpError unless REPO_INFO is empty or an http or https address.
    void ConfereEndereco() const;
    // Reads the listing page of AUrl into ALista: APagina when it came with the others, else
    // asked now.
    void LoadInfo(const QString& AUrl, const std::optional<THttpResposta>& APagina, TFolderList& ALista);
    // Where a cleaned name is fetched from: the folder that lists it (the name then spelled
    // as listed), else REPO_INFO.
    struct TAlvo {
        QString Nome;
        QString Url;
    };
    TAlvo Alvo(const QString& ANome) const;
    std::unique_ptr<THttpClient> FHttp;
    TBuscaAntecipada FAntecipada;
    // The listing of REPO_INFO itself, read by Localiza when first needed.
    std::optional<TFolderList> FListaRaiz;
};
