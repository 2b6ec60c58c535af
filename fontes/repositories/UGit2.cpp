/*
 * Loads libgit2 at run time into a table of function pointers, starts it once for the whole
 * process and turns its negative results into EGitError. Git2 builds the table on first use;
 * VerificaGit and OidTexto both go through it. The error class carried by EGitError is what
 * callers use to tell damaged local data from other failures.
 */
#include "repositories/UGit2.h"

#include "frame/UBiblioteca.h"

namespace {

TGit2 Load()
{
    // The library is found through TBiblioteca with the names given; each Resolve below is handed
    // one field of the table and the exported symbol it must hold.
    TBiblioteca library(QStringLiteral("git2"), QStringLiteral("1.5"), QStringLiteral("libgit2"));
    TGit2 git;
    library.Resolve(git.libgit2_init, "git_libgit2_init");
    library.Resolve(git.libgit2_opts, "git_libgit2_opts");
    library.Resolve(git.error_last, "git_error_last");
    library.Resolve(git.error_set_str, "git_error_set_str");
    library.Resolve(git.error_clear, "git_error_clear");
    library.Resolve(git.repository_init_options_init, "git_repository_init_options_init");
    library.Resolve(git.repository_init_ext, "git_repository_init_ext");
    library.Resolve(git.repository_open_ext, "git_repository_open_ext");
    library.Resolve(git.repository_free, "git_repository_free");
    library.Resolve(git.repository_odb, "git_repository_odb");
    library.Resolve(git.odb_exists, "git_odb_exists");
    library.Resolve(git.odb_free, "git_odb_free");
    library.Resolve(git.remote_create_anonymous, "git_remote_create_anonymous");
    library.Resolve(git.remote_init_callbacks, "git_remote_init_callbacks");
    library.Resolve(git.fetch_options_init, "git_fetch_options_init");
    library.Resolve(git.remote_connect, "git_remote_connect");
    library.Resolve(git.remote_ls, "git_remote_ls");
    library.Resolve(git.remote_download, "git_remote_download");
    library.Resolve(git.remote_update_tips, "git_remote_update_tips");
    library.Resolve(git.remote_prune, "git_remote_prune");
    library.Resolve(git.remote_disconnect, "git_remote_disconnect");
    library.Resolve(git.remote_stats, "git_remote_stats");
    library.Resolve(git.remote_free, "git_remote_free");
    library.Resolve(git.transport_smart, "git_transport_smart");
    library.Resolve(git.reference_name_is_valid, "git_reference_name_is_valid");
    library.Resolve(git.commit_lookup, "git_commit_lookup");
    library.Resolve(git.commit_tree, "git_commit_tree");
    library.Resolve(git.commit_time, "git_commit_time");
    library.Resolve(git.commit_time_offset, "git_commit_time_offset");
    library.Resolve(git.commit_message, "git_commit_message");
    library.Resolve(git.commit_free, "git_commit_free");
    library.Resolve(git.tree_lookup, "git_tree_lookup");
    library.Resolve(git.tree_entrycount, "git_tree_entrycount");
    library.Resolve(git.tree_entry_byindex, "git_tree_entry_byindex");
    library.Resolve(git.tree_entry_bypath, "git_tree_entry_bypath");
    library.Resolve(git.tree_entry_name, "git_tree_entry_name");
    library.Resolve(git.tree_entry_id, "git_tree_entry_id");
    library.Resolve(git.tree_entry_type, "git_tree_entry_type");
    library.Resolve(git.tree_entry_free, "git_tree_entry_free");
    library.Resolve(git.tree_free, "git_tree_free");
    library.Resolve(git.blob_lookup, "git_blob_lookup");
    library.Resolve(git.blob_rawcontent, "git_blob_rawcontent");
    library.Resolve(git.blob_rawsize, "git_blob_rawsize");
    library.Resolve(git.blob_free, "git_blob_free");
    library.Resolve(git.oid_tostr, "git_oid_tostr");
    // Started only after every symbol was resolved, so a missing function raises before libgit2
    // starts.
    if (git.libgit2_init() < 0)
        throw EBrimlowError(QStringLiteral("Não foi possível iniciar a libgit2."));
    // Every object read is checked against its id, so that a damaged mirror shows as one.
    git.libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 1);
    return git;
}

} // namespace

const TGit2& Git2()
{
    // A function-local static is set up once and safely across threads; if Load throws, C++ tries
    // it again on the next call.
    static const TGit2 git = Load();
    return git;
}

void VerificaGit(int AResultado, const QString& AOperacao)
{
    // libgit2 reports success as zero or a positive count, so only negative results raise.
    if (AResultado >= 0)
        return;
    // error_last may give null, or an error whose message is null; both are guarded, and the class
    // then falls back to GIT_ERROR_NONE.
    const git_error* erro = Git2().error_last();
    const QString detalhe = erro && erro->message ? QString::fromUtf8(erro->message).trimmed() : QString();
    // With no detail from libgit2, the message is just AOperacao, without a trailing ": ".
    throw EGitError(detalhe.isEmpty() ? AOperacao : AOperacao + QStringLiteral(": ") + detalhe,
        erro ? erro->klass : GIT_ERROR_NONE);
}

QString OidTexto(const git_oid& AOid)
{
    // 41 characters, 40 hex digits plus the terminator; zero-filled, so the text is terminated
    // even if oid_tostr writes nothing.
    char texto[GIT_OID_HEXSZ + 1] = {};
    Git2().oid_tostr(texto, sizeof texto, &AOid);
    return QString::fromLatin1(texto);
}
