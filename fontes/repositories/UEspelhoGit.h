#pragma once
// The local bare mirror of a Git remote, under the user's cache folder: fetched before it is
// read (only what changed), held by one run at a time, read straight from its commits' trees
// with no work tree. A mirror found damaged is set aside and fetched again.
#include "repositories/UGit2.h"
#include "repositories/UGitRemoto.h"

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// What a fetch brought.
struct TBuscaGit {
    // Objects received and bytes read from the server (the listing of references included).
    unsigned Objetos = 0;
    qint64 Bytes = 0;
    qint64 Milissegundos = 0;
};

// The head of a branch.
struct TBranchGit {
    QString Nome;
    git_oid Commit {};
};

// The commit at a branch head, as the branch list shows it.
struct TCommitGit {
    QString Hash;
    // ISO 8601 with the committer's offset ("2018-09-21T14:09:51+00:00").
    QString Data;
    QString Mensagem;
};

// A file directly inside a folder of a commit.
struct TArquivoGit {
    QString Nome;
    // Its path in the commit, for the log.
    QString Caminho;
    git_oid Blob {};
};

class TEspelhoGit {
public:
    // Opens the mirror of ARemoto, making it when there is none, and holds it until the
    // object goes; waits (up to C_ESPERA_MINUTOS) while another run holds it. A mirror that
    // cannot be opened is set aside and made anew. Raises EBrimlowError when the cache folder
    // cannot be made or the mirror stays held.
    TEspelhoGit(const TRemotoGit& ARemoto, const TCredenciaisGit& ACredenciais, const TGitSettings& ASettings);
    ~TEspelhoGit();
    TEspelhoGit(const TEspelhoGit&) = delete;
    TEspelhoGit& operator=(const TEspelhoGit&) = delete;

    static constexpr int C_ESPERA_MINUTOS = 10;

    // Fetches branch ABranch and gives the commit the remote has at its head. Raises
    // EBrimlowError for a name that is no branch name and for a branch the remote does not
    // have, and for a fetch that fails (the server, a timeout, MaxFetchBytes).
    git_oid BuscaBranch(const QString& ABranch, TBuscaGit& ABusca);
    // Fetches every branch, drops those the remote no longer has, and gives them by name.
    std::vector<TBranchGit> BuscaBranches(TBuscaGit& ABusca);

    TCommitGit Commit(const git_oid& ACommit);
    // The files directly inside APasta ("a/b"; empty for the root) of a commit's tree, in the
    // tree's order. Raises EBrimlowError when the commit has no such folder.
    std::vector<TArquivoGit> Arquivos(const git_oid& ACommit, const QString& APasta);
    QByteArray Conteudo(const git_oid& ABlob);

private:
    void Abre();
    // Sets the mirror aside (a damaged mirror is kept for a person to look at) and makes a new one.
    void PoeDeLado(const QString& AMotivo);
    // Runs AWork; when the mirror turns out damaged, sets it aside and runs AWork once more,
    // after fetching again what was fetched last unless AWork is a fetch itself (ABusca).
    template <class TWork> auto Recupera(bool ABusca, TWork&& AWork) -> decltype(AWork());
    // One fetch of ARefspecs; AVerifica sees the remote's references first.
    void Busca(const QStringList& ARefspecs, bool APrune,
        const std::function<void(const git_remote_head* const*, size_t)>& AVerifica, TBuscaGit& ABusca);
    void Rebusca();

    TRemotoGit FRemoto;
    TCredenciaisGit FCredenciais;
    TGitSettings FSettings;
    QString FPasta;
    QLockFile FTrava;
    TGitPtr<git_repository> FRepo;
    // What was fetched last, to fetch it again into a new mirror.
    QString FUltimoBranch;
    bool FUltimaTodas = false;
};
