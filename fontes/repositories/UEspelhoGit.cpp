/*
 * Keeps a bare libgit2 mirror of one Git remote in a cache folder, and serves fetches and reads
 * from it. The constructor first takes a lock file beside the mirror folder, then opens or creates
 * the mirror. Each public call runs through Recupera. When an error's class marks damaged local
 * files, Recupera moves the folder aside through PoeDeLado, reopens an empty mirror and runs the
 * work once more. Fetches record what they fetched in FUltimoBranch and FUltimaTodas, so that a
 * retried read can first fetch the same references again through Rebusca. Reads look objects up by
 * id in FRepo and only find what an earlier fetch brought.
 */
#include "repositories/UEspelhoGit.h"

#include "frame/UConsole.h"
#include "repositories/UTransporteGit.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The folder of a remote's mirror: its host and path, readable, and a digest of its whole
// address, so that two addresses never share one.
QString NomeDoEspelho(const TRemotoGit& ARemoto)
{
    // Any run of characters outside letters, digits, ".", "_" and "-" becomes one "_": host
    // "example.org" and path "/team/repo.git" give "example.org__team_repo.git".
    static const QRegularExpression outros(u"[^A-Za-z0-9._-]+"_s);
    // The readable part is cut at 80 characters, and distinct addresses can collapse to the same
    // text; the digest of the full address is what sets them apart.
    const QString legivel = QString(ARemoto.Host + u'_' + ARemoto.Caminho).replace(outros, u"_"_s).left(80);
    // Sixteen hex digits, the first 64 bits of the SHA-256 of the canonical address.
    const QByteArray digest
        = QCryptographicHash::hash(ARemoto.Endereco.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return legivel + u'-' + QString::fromLatin1(digest) + u".git"_s;
}

// The error classes of a mirror read or written badly: its files, objects or references.
// Failures of the server or of the connection are not among them.
bool Danificado(const EGitError& AErro)
{
    // Only these classes let Recupera and the constructor set the mirror aside; a network,
    // authentication or server error falls to default and is rethrown, so the mirror is kept.
    switch (AErro.Classe()) {
    case GIT_ERROR_OS:
    case GIT_ERROR_REFERENCE:
    case GIT_ERROR_ZLIB:
    case GIT_ERROR_REPOSITORY:
    case GIT_ERROR_CONFIG:
    case GIT_ERROR_ODB:
    case GIT_ERROR_OBJECT:
    case GIT_ERROR_TREE:
    case GIT_ERROR_INDEXER:
    case GIT_ERROR_FILESYSTEM:
    case GIT_ERROR_SHA: return true;
    default: return false;
    }
}

// A folder path of a location, as a path in a tree: "/" between names, no empty or "." step.
QString CaminhoNaArvore(const QString& APasta)
{
    QStringList partes;
    // Empty steps and "." are dropped: "./a//b/" gives "a/b" and "." gives "", the root; ".." is
    // kept as it stands.
    for (const QString& parte : APasta.split(u'/', Qt::SkipEmptyParts))
        if (parte != u"."_s)
            partes << parte;
    return partes.join(u'/');
}

} // namespace

// FPasta is declared before FTrava, so it is already set when the lock's file name is built from
// it.
TEspelhoGit::TEspelhoGit(const TRemotoGit& ARemoto, const TCredenciaisGit& ACredenciais, const TGitSettings& ASettings)
    : FRemoto(ARemoto)
    , FCredenciais(ACredenciais)
    , FSettings(ASettings)
    , FPasta(QDir(ASettings.PastaEspelhos).filePath(NomeDoEspelho(ARemoto)))
    , FTrava(FPasta + u".lock"_s)
{
    // The lock file lives in this folder, so the folder must exist before any lock is tried.
    if (!QDir().mkpath(FSettings.PastaEspelhos))
        throw EBrimlowError(u"Não foi possível criar a pasta dos espelhos Git: %1"_s.arg(FSettings.PastaEspelhos));
    // Only a run that has ended leaves its lock behind: however long a fetch takes, a held
    // lock is not taken for a stale one.
    FTrava.setStaleLockTime(0);
    // A first try with no wait, so the waiting message is printed only when another run holds the
    // lock.
    if (!FTrava.tryLock(0)) {
        WriteConsole(u"Aguardando o espelho Git %1, em uso por outra execução..."_s.arg(FPasta), true);
        // C_ESPERA_MINUTOS is 10, so the wait is 600000 ms. If the constructor throws after this
        // point, the already built QLockFile member is destroyed and releases the lock.
        if (!FTrava.tryLock(C_ESPERA_MINUTOS * 60 * 1000))
            throw EBrimlowError(
                u"O espelho Git %1 continua em uso por outra execução depois de %2 minutos (trava %3)."_s.arg(
                    FPasta, QString::number(C_ESPERA_MINUTOS), FTrava.fileName()));
    }
    // Only an error class that Danificado accepts is recovered here; any other error leaves the
    // constructor with the lock released.
    try {
        Abre();
    } catch (const EGitError& AErro) {
        if (!Danificado(AErro))
            throw;
        PoeDeLado(AErro.Message());
    }
}

TEspelhoGit::~TEspelhoGit() = default;

void TEspelhoGit::Abre()
{
    // The old handle is released before the folder is opened again, or before PoeDeLado renames
    // it.
    FRepo.reset();
    git_repository* repo = nullptr;
    // QFileInfo::exists follows links, so a dangling symbolic link would read as absent; counting
    // it as present makes the open report it, rather than creating a new repository through it.
    if (QFileInfo::exists(FPasta) || QFileInfo(FPasta).isSymLink()) {
        // NO_SEARCH stops libgit2 from walking up into parent folders to find some other
        // repository; BARE opens it with no work tree.
        VerificaGit(Git2().repository_open_ext(&repo, FPasta.toUtf8().constData(),
                        GIT_REPOSITORY_OPEN_NO_SEARCH | GIT_REPOSITORY_OPEN_BARE, nullptr),
            u"Não foi possível abrir o espelho Git %1"_s.arg(FPasta));
    } else {
        git_repository_init_options opcoes;
        Git2().repository_init_options_init(&opcoes, GIT_REPOSITORY_INIT_OPTIONS_VERSION);
        // MKPATH also creates any missing parent folders of FPasta.
        opcoes.flags = GIT_REPOSITORY_INIT_BARE | GIT_REPOSITORY_INIT_MKPATH;
        VerificaGit(Git2().repository_init_ext(&repo, FPasta.toUtf8().constData(), &opcoes),
            u"Não foi possível criar o espelho Git %1"_s.arg(FPasta));
    }
    // FRepo holds a handle only after the open or init succeeded; when either fails it stays
    // empty.
    FRepo.reset(repo);
}

void TEspelhoGit::PoeDeLado(const QString& AMotivo)
{
    FRepo.reset();
    // The millisecond in the suffix keeps two set-asides in one run from choosing the same name.
    const QString deLado = FPasta + u".danificado-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"_s);
    WriteConsole(u"Espelho Git danificado (%1): posto de lado em %2; buscando de novo."_s.arg(AMotivo, deLado), true);
    if (!QDir().rename(FPasta, deLado))
        throw EBrimlowError(
            u"O espelho Git %1 está danificado (%2) e não pôde ser posto de lado."_s.arg(FPasta, AMotivo));
    // The old folder is gone by now, so Abre takes its init path and creates an empty bare mirror.
    Abre();
}

// Runs AWork at most twice: a second damaged error, or any error during Rebusca, propagates to the
// caller.
template <class TWork> auto TEspelhoGit::Recupera(bool ABusca, TWork&& AWork) -> decltype(AWork())
{
    try {
        return AWork();
    } catch (const EGitError& AErro) {
        if (!Danificado(AErro))
            throw;
        PoeDeLado(AErro.Message());
        // A read needs again what was fetched; a fetch is simply made again.
        if (!ABusca)
            Rebusca();
        // A fetch retried here fetches into the new, empty mirror, so everything it asks for is
        // downloaded again.
        return AWork();
    }
}

void TEspelhoGit::Rebusca()
{
    // The statistics of this fetch are discarded. When nothing was fetched before, nothing is
    // done, and the retried read fails with its own error.
    TBuscaGit busca;
    if (FUltimaTodas)
        BuscaBranches(busca);
    else if (!FUltimoBranch.isEmpty())
        BuscaBranch(FUltimoBranch, busca);
}

void TEspelhoGit::Busca(const QStringList& ARefspecs, bool APrune,
    const std::function<void(const git_remote_head* const*, size_t)>& AVerifica, TBuscaGit& ABusca)
{
    // The elapsed time covers the connection, the listing, the download and the reference updates.
    QElapsedTimer relogio;
    relogio.start();
    // conexao is hooked into the libgit2 callbacks below; it keeps its own failure text and counts
    // the bytes received.
    TConexaoGit conexao(FRemoto, FCredenciais, FSettings);
    // A failure of the connection is told in this program's words; one of libgit2 (the
    // mirror's files, say) in its own.
    const auto verifica = [&](int AResultado, const QString& AOperacao) {
        // A failure that conexao recorded becomes an EBrimlowError, not an EGitError, so Recupera
        // never mistakes a server or connection failure for a damaged mirror.
        if (AResultado < 0 && !conexao.Falha().isEmpty())
            throw EBrimlowError(conexao.Falha());
        VerificaGit(AResultado, AOperacao);
    };
    git_remote* criado = nullptr;
    // An anonymous remote writes no remote section into the mirror's config; the canonical
    // Endereco is used as the URL.
    VerificaGit(Git2().remote_create_anonymous(&criado, FRepo.get(), FRemoto.Endereco.toUtf8().constData()),
        u"Remote Git inválido: [%1]"_s.arg(FRemoto.Endereco));
    const TGitPtr<git_remote> remote(criado);
    git_remote_callbacks callbacks;
    Git2().remote_init_callbacks(&callbacks, GIT_REMOTE_CALLBACKS_VERSION);
    // The callbacks must be filled before connect and are copied into the fetch options further
    // down.
    conexao.Liga(callbacks);
    const QString origem = u"Não foi possível buscar [%1]"_s.arg(FRemoto.Endereco);
    verifica(Git2().remote_connect(remote.get(), GIT_DIRECTION_FETCH, &callbacks, nullptr, nullptr), origem);
    const git_remote_head** heads = nullptr;
    size_t quantos = 0;
    verifica(Git2().remote_ls(&heads, &quantos, remote.get()), origem);
    // The check runs before any download, so a missing branch raises before any object is
    // transferred.
    AVerifica(heads, quantos);

    // textos owns the UTF-8 bytes that ponteiros points into; it must outlive refspecs and must
    // not grow once the pointers are taken.
    std::vector<QByteArray> textos;
    for (const QString& refspec : ARefspecs)
        textos.push_back(refspec.toUtf8());
    std::vector<char*> ponteiros;
    for (QByteArray& texto : textos)
        ponteiros.push_back(texto.data());
    const git_strarray refspecs {ponteiros.data(), ponteiros.size()};
    git_fetch_options opcoes;
    Git2().fetch_options_init(&opcoes, GIT_FETCH_OPTIONS_VERSION);
    opcoes.callbacks = callbacks;
    opcoes.prune = APrune ? GIT_FETCH_PRUNE : GIT_FETCH_NO_PRUNE;
    // No FETCH_HEAD file is written into the mirror.
    opcoes.update_fetchhead = 0;
    opcoes.download_tags = GIT_REMOTE_DOWNLOAD_TAGS_NONE;
    verifica(Git2().remote_download(remote.get(), &refspecs, &opcoes), origem);
    // The references named on the right side of each refspec are written now, with "brimlow:
    // fetch" as the reflog message.
    verifica(Git2().remote_update_tips(remote.get(), &callbacks, 0, GIT_REMOTE_DOWNLOAD_TAGS_NONE, "brimlow: fetch"),
        u"Não foi possível atualizar os branches do espelho Git %1"_s.arg(FPasta));
    if (APrune)
        verifica(Git2().remote_prune(remote.get(), &callbacks),
            u"Não foi possível remover do espelho Git %1 os branches que o remote não tem mais"_s.arg(FPasta));
    // The object count comes from libgit2; the byte count from conexao, which also counts the
    // reference listing.
    ABusca.Objetos = Git2().remote_stats(remote.get())->received_objects;
    ABusca.Bytes = conexao.Recebidos();
    Git2().remote_disconnect(remote.get());
    ABusca.Milissegundos = relogio.elapsed();
}

git_oid TEspelhoGit::BuscaBranch(const QString& ABranch, TBuscaGit& ABusca)
{
    // "main" gives "refs/heads/main". The empty name is refused separately because "refs/heads/"
    // alone is not checked as a branch here.
    const QByteArray ref = (u"refs/heads/"_s + ABranch).toUtf8();
    int valido = 0;
    if (ABranch.isEmpty() || Git2().reference_name_is_valid(&valido, ref.constData()) < 0 || !valido)
        throw EBrimlowError(u"Nome de branch Git inválido: [%1]."_s.arg(ABranch));
    // Recorded before the fetch, so that a later read's Rebusca fetches this branch again.
    FUltimoBranch = ABranch;
    FUltimaTodas = false;
    git_oid commit {};
    const auto encontra = [&](const git_remote_head* const* AHeads, size_t AQuantos) {
        const auto head
            = std::find_if(AHeads, AHeads + AQuantos, [&](const git_remote_head* AHead) { return ref == AHead->name; });
        if (head == AHeads + AQuantos)
            throw EBrimlowError(u"O branch [%1] não existe em [%2]."_s.arg(ABranch, FRemoto.Endereco));
        commit = (*head)->oid;
    };
    // The leading "+" forces the update, so a branch whose history was rewritten on the remote
    // overwrites the mirror's copy.
    const QString refspec = u"+"_s + QString::fromUtf8(ref) + u':' + QString::fromUtf8(ref);
    Recupera(true, [&] { Busca({refspec}, true, encontra, ABusca); });
    // The head the remote advertised in its listing, taken before the download.
    return commit;
}

std::vector<TBranchGit> TEspelhoGit::BuscaBranches(TBuscaGit& ABusca)
{
    FUltimaTodas = true;
    std::vector<TBranchGit> branches;
    const auto lista = [&](const git_remote_head* const* AHeads, size_t AQuantos) {
        // Cleared because a retry from Recupera calls this lambda a second time.
        branches.clear();
        for (size_t i = 0; i < AQuantos; ++i) {
            const QString nome = QString::fromUtf8(AHeads[i]->name);
            if (nome.startsWith(u"refs/heads/"_s))
                branches.push_back({nome.mid(11), AHeads[i]->oid});
        }
    };
    Recupera(true, [&] { Busca({u"+refs/heads/*:refs/heads/*"_s}, true, lista, ABusca); });
    // QString operator< compares UTF-16 code units, case-sensitively, so "Main" sorts before
    // "dev".
    std::sort(
        branches.begin(), branches.end(), [](const TBranchGit& A, const TBranchGit& B) { return A.Nome < B.Nome; });
    return branches;
}

TCommitGit TEspelhoGit::Commit(const git_oid& ACommit)
{
    return Recupera(false, [&] {
        git_commit* lido = nullptr;
        VerificaGit(Git2().commit_lookup(&lido, FRepo.get(), &ACommit),
            u"Não foi possível ler o commit %1 do espelho Git %2"_s.arg(OidTexto(ACommit), FPasta));
        const TGitPtr<git_commit> commit(lido);
        // commit_time_offset is in minutes: an offset of -180 gives -10800 seconds and shows as
        // "-03:00" in the ISO text.
        const QDateTime quando = QDateTime::fromSecsSinceEpoch(
            Git2().commit_time(commit.get()), Qt::OffsetFromUTC, Git2().commit_time_offset(commit.get()) * 60);
        const char* mensagem = Git2().commit_message(commit.get());
        return TCommitGit {
            OidTexto(ACommit), quando.toString(Qt::ISODate), QString::fromUtf8(mensagem ? mensagem : "")};
    });
}

std::vector<TArquivoGit> TEspelhoGit::Arquivos(const git_oid& ACommit, const QString& APasta)
{
    // Normalised once, outside the retried work, so the message and the lookup both use the same
    // path.
    const QString caminho = CaminhoNaArvore(APasta);
    const QString contexto
        = u"Não foi possível ler a pasta [%1] do commit %2 do espelho Git %3"_s.arg(caminho, OidTexto(ACommit), FPasta);
    return Recupera(false, [&] {
        git_commit* lido = nullptr;
        VerificaGit(Git2().commit_lookup(&lido, FRepo.get(), &ACommit), contexto);
        const TGitPtr<git_commit> commit(lido);
        git_tree* raiz = nullptr;
        VerificaGit(Git2().commit_tree(&raiz, commit.get()), contexto);
        TGitPtr<git_tree> arvore(raiz);
        if (!caminho.isEmpty()) {
            git_tree_entry* achada = nullptr;
            const int resultado = Git2().tree_entry_bypath(&achada, raiz, caminho.toUtf8().constData());
            // entrada frees the entry that tree_entry_bypath allocated, and holds nothing when the
            // lookup failed.
            const TGitPtr<git_tree_entry> entrada(achada);
            // A missing path, or a path that names a file, is reported in the program's own words;
            // as an EBrimlowError it never sets the mirror aside.
            if (resultado == GIT_ENOTFOUND || (resultado >= 0 && Git2().tree_entry_type(achada) != GIT_OBJECT_TREE))
                throw EBrimlowError(u"A pasta [%1] não existe no commit %2 de [%3]."_s.arg(
                    caminho, OidTexto(ACommit), FRemoto.Endereco));
            // Any other negative result still goes through VerificaGit and may count as damage.
            VerificaGit(resultado, contexto);
            git_tree* pasta = nullptr;
            VerificaGit(Git2().tree_lookup(&pasta, FRepo.get(), Git2().tree_entry_id(achada)), contexto);
            // Replacing the root tree frees it; the subtree is read from the entry's own id, so it
            // does not depend on the root.
            arvore.reset(pasta);
        }
        std::vector<TArquivoGit> arquivos;
        const size_t total = Git2().tree_entrycount(arvore.get());
        for (size_t i = 0; i < total; ++i) {
            const git_tree_entry* entrada = Git2().tree_entry_byindex(arvore.get(), i);
            // Subfolders and submodule commits are skipped; symbolic links are stored as blobs and
            // are kept.
            if (Git2().tree_entry_type(entrada) != GIT_OBJECT_BLOB)
                continue;
            const QString nome = QString::fromUtf8(Git2().tree_entry_name(entrada));
            arquivos.push_back(
                {nome, caminho.isEmpty() ? nome : caminho + u'/' + nome, *Git2().tree_entry_id(entrada)});
        }
        return arquivos;
    });
}

QByteArray TEspelhoGit::Conteudo(const git_oid& ABlob)
{
    return Recupera(false, [&] {
        git_blob* lido = nullptr;
        VerificaGit(Git2().blob_lookup(&lido, FRepo.get(), &ABlob),
            u"Não foi possível ler o arquivo %1 do espelho Git %2"_s.arg(OidTexto(ABlob), FPasta));
        const TGitPtr<git_blob> blob(lido);
        // The QByteArray copies the blob's bytes, so the result stays valid after blob is freed at
        // the end of the lambda.
        return QByteArray(static_cast<const char*>(Git2().blob_rawcontent(blob.get())),
            static_cast<qsizetype>(Git2().blob_rawsize(blob.get())));
    });
}
