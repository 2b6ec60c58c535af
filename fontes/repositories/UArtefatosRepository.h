#pragma once
// Repositories of object source files: the location records, the folder lists, the
// abstract repository and the factory that builds the right kind for a version.
#include "frame/UMacros.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class TCatalogueSession;

// One resolved repository location.
struct TProjectRepositoryConfig {
    bool isGIT = false;
    QString REPO_INFO;
    QString PACKS;
    QString PROCS;
    QString TRIGS;
    QString VIEWS;
    QString VIEWSMODELOS;
    QString SCRIPTS;
    QString JAVA;
    // A local folder (the scheme "file", in any case), read without a server.
    bool IsLocal() const;
};

// What the user chose at run time.
struct TProjectRepositoryVariables {
    QString BranchName;
    // Resets the record and returns a copy of the cleared record.
    TProjectRepositoryVariables Clear();
};
extern TProjectRepositoryVariables emptyRepoVar;

// What a folder list item carries (the folder URL, a download address, a local folder).
class TRepoEntry {
public:
    virtual ~TRepoEntry() = default;
};

// A list of file names, compared without regard to case, each with an owned entry.
class TFolderList {
public:
    void Add(const QString& AName, std::unique_ptr<TRepoEntry> AEntry);
    // Index of the first item whose name equals AName ignoring case; -1 when absent.
    int IndexOf(const QString& AName) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    const QString& Strings(int AIndex) const { return FItems[static_cast<size_t>(AIndex)].Name; }
    TRepoEntry* Objects(int AIndex) const { return FItems[static_cast<size_t>(AIndex)].Entry.get(); }
    // Sorts by name without regard to case.
    void Sort();
    void Clear();

private:
    struct TItem {
        QString Name;
        std::unique_ptr<TRepoEntry> Entry;
    };
    void Reindex();
    std::vector<TItem> FItems;
    QHash<QString, int> FIndex;
};

// Where a checkout of a name would take its file from, as the listings tell it.
struct TArquivoNoRepositorio {
    bool Encontrado = false;
    // The name the checkout would write the file under.
    QString Nome;
    // Found: where the file lies (a folder, an address). Missing: where the name was looked
    // for, the end of "Arquivo X não encontrado ...".
    QString Onde;
};

class TArtefatosRepository {
public:
    TArtefatosRepository(const QString& ACIDPROJ, const QString& ACIDVERS, const TProjectRepositoryConfig& ARepoConfig,
        const TProjectRepositoryVariables& ARepoVariables);
    virtual ~TArtefatosRepository() = default;
    TArtefatosRepository(const TArtefatosRepository&) = delete;
    TArtefatosRepository& operator=(const TArtefatosRepository&) = delete;

    // Closes a repository before deleting it: the close is virtual, so the destructor cannot run it.
    struct TRelease {
        void operator()(TArtefatosRepository* ARepository) const;
    };

    // Reads the folder listings of the location.
    virtual void InitRepository() = 0;
    // Releases what initialisation acquired.
    virtual void CloseRepository() = 0;
    // Fetches one file into ADestfolder; AFileName may come back spelled as the repository
    // spells it. False: the file is not available and nothing was written.
    virtual bool CheckoutFile(const QString& ADestfolder, QString& AFileName) = 0;
    // Names the files about to be checked out, in order, so that a kind that can fetch
    // several at once may do so; checkouts still log, write and fail one by one as always.
    virtual void PrefetchFiles(const QStringList& AFileNames) { Q_UNUSED(AFileNames); }
    // Whether PrefetchFiles does anything, so that callers list the names only when it does.
    virtual bool PrefetchesFiles() const { return false; }
    // The local folder the files are read from; empty for a remote repository.
    virtual QString PastaLocal() const { return {}; }
    // The file a checkout of AFileName would fetch, by the checkout's own lookup rules over the
    // listings read at initialisation: nothing is downloaded. A name the checkout would refuse
    // is not looked up (IsSafeFileName).
    virtual TArquivoNoRepositorio Localiza(const QString& AFileName) = 0;
    // The bytes of a file Localiza found, where reading them downloads nothing (a local
    // folder); none otherwise.
    virtual std::optional<QByteArray> LeSemBaixar(const TArquivoNoRepositorio& AArquivo) const
    {
        Q_UNUSED(AArquivo);
        return std::nullopt;
    }

    // Substitutes the file macros in a checked-out file; a missing file is left alone.
    void GeraCabecalhoScript(const QString& ANomeDoArquivo) const;
    // The bytes of an object file with its file macros substituted, "%_FILE_DATE_%" by the
    // moment ACriado gives (asked only when the macro is there): what GeraCabecalhoScript
    // writes, for a file still in memory.
    QByteArray ComMacros(const QByteArray& ABytes, const std::function<QDateTime()>& ACriado) const;

    const TProjectRepositoryConfig& RepoConfig() const { return fRepoConfig; }
    const TProjectRepositoryVariables& RepoVariables() const { return fRepoVariables; }
    bool RepoInitialized() const { return FRepoInitialized; }
    const QStringList& FilesVersao() const { return listaFilesVersao; }
    const TFolderList& ListaPacks() const { return listaPacks; }

    // Builds a repository of kind T and initialises it at once when asked.
    template <class T>
    static std::unique_ptr<TArtefatosRepository, TRelease> Create(const QString& ACIDPROJ, const QString& ACIDVERS,
        const TProjectRepositoryConfig& ARepoConfig, const TProjectRepositoryVariables& ARepoVariables,
        bool AInitRepository)
    {
        std::unique_ptr<TArtefatosRepository, TRelease> repository(
            new T(ACIDPROJ, ACIDVERS, ARepoConfig, ARepoVariables));
        repository->FRepoInitialized = AInitRepository;
        if (AInitRepository)
            repository->InitRepository();
        return repository;
    }

protected:
    // The seven folders with their lists, in the order the listings are read.
    struct TFolderRef {
        const QString& Folder;
        TFolderList& Lista;
    };
    std::vector<TFolderRef> Folders();
    // The first listed item named AName (ignoring case), searched by extension first and
    // then in every list; null when the name is listed nowhere.
    struct TListed {
        const TFolderList* Lista = nullptr;
        int Index = -1;
        explicit operator bool() const { return Lista != nullptr; }
        const QString& Name() const { return Lista->Strings(Index); }
        TRepoEntry* Entry() const { return Lista->Objects(Index); }
    };
    TListed ProcuraArquivo(const QString& AName) const;
    // The seven folders' names as the lookup reads them, for telling where a name was looked for.
    QString NomesDasPastas() const;
    // True for the extensions whose files keep their bytes as fetched.
    static bool SemMacros(const QString& AFileName, bool AIncludePdc);

    QString fCIDPROJ;
    QString fCIDVERS;
    TProjectRepositoryConfig fRepoConfig;
    TProjectRepositoryVariables fRepoVariables;
    bool FRepoInitialized = false;
    QStringList listaFilesVersao;
    TFolderList listaPacks;
    TFolderList listaProcs;
    TFolderList listaTriggers;
    TFolderList listaViews;
    TFolderList listaViewsModelos;
    TFolderList listaScripts;
    TFolderList listaJava;

private:
    // ACriado as "%_FILE_DATE_%" shows it, formatted again only when its second changes.
    const QString& DataDoArquivo(const QDateTime& ACriado) const;
    // The output code page, read from the settings file at the first file with macros rather
    // than at every file.
    mutable QString FCodificacao;
    // The file macros, and the moment of the file being given them ("%_FILE_DATE_%").
    TMacros FMacrosArquivo;
    mutable std::function<QDateTime()> FCriado;
    mutable QDate FDiaDoArquivo;
    mutable QTime FSegundoDoArquivo;
    mutable QString FTextoDaData;
};

using TRepositoryPtr = std::unique_ptr<TArtefatosRepository, TArtefatosRepository::TRelease>;

// A name given by a script, with every "@" and ";" removed and trimmed.
QString CleanFileName(const QString& AFileName);
// False when a file name taken from the catalogue or a server answer would put the file
// outside its folder (a path separator, "..", or nothing at all).
bool IsSafeFileName(const QString& AFileName);
// Raises EFileError when a file name taken from the catalogue or a server answer would put
// the file outside its folder (a path separator, "..", or nothing at all).
void CheckSafeFileName(const QString& AFileName);

class TArtefatosRepositoryFactory {
public:
    // Reads the version's effective location and builds the repository of its kind.
    static TRepositoryPtr GetRepository(TCatalogueSession& ASession, const QString& ACIDPROJ, const QString& ACIDVERS,
        const TProjectRepositoryVariables& ARepoVariables, bool AInitRepository);
    // The repository of a location already read.
    static TRepositoryPtr GetRepository(const TProjectRepositoryConfig& AConfig, const QString& ACIDPROJ,
        const QString& ACIDVERS, const TProjectRepositoryVariables& ARepoVariables, bool AInitRepository);
    // Starts loading what reaching the server of AConfig needs (libcurl, and libgit2 for Git's
    // own protocol) on a thread of its own, so that it loads while the caller goes on; the
    // thread is joined when the result goes. None starts for a local folder or an empty
    // location.
    static std::jthread PreparaRede(const TProjectRepositoryConfig& AConfig);
    // The location of a version as the catalogue gives it; empty fields when the project
    // has no location row.
    static TProjectRepositoryConfig BuscaConfig(
        TCatalogueSession& ASession, const QString& ACIDPROJ, const QString& ACIDVERS);
};

// The Git descriptor template offered by the project and version dialogs.
QString GitTemplate();
