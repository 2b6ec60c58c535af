#pragma once
// libgit2, loaded the first time a Git remote is read: a run that reads no Git remote does
// not map it, nor the TLS, SSH and Kerberos libraries it pulls in.
#include "frame/UErros.h"

#include <git2.h>
#include <git2/sys/transport.h>

#include <memory>

struct TGit2 {
    decltype(&git_libgit2_init) libgit2_init;
    int (*libgit2_opts)(int, ...);
    decltype(&git_error_last) error_last;
    decltype(&git_error_set_str) error_set_str;
    decltype(&git_error_clear) error_clear;

    decltype(&git_repository_init_options_init) repository_init_options_init;
    decltype(&git_repository_init_ext) repository_init_ext;
    decltype(&git_repository_open_ext) repository_open_ext;
    decltype(&git_repository_free) repository_free;
    decltype(&git_repository_odb) repository_odb;
    decltype(&git_odb_exists) odb_exists;
    decltype(&git_odb_free) odb_free;

    decltype(&git_remote_create_anonymous) remote_create_anonymous;
    decltype(&git_remote_init_callbacks) remote_init_callbacks;
    decltype(&git_fetch_options_init) fetch_options_init;
    decltype(&git_remote_connect) remote_connect;
    decltype(&git_remote_ls) remote_ls;
    decltype(&git_remote_download) remote_download;
    decltype(&git_remote_update_tips) remote_update_tips;
    decltype(&git_remote_prune) remote_prune;
    decltype(&git_remote_disconnect) remote_disconnect;
    decltype(&git_remote_stats) remote_stats;
    decltype(&git_remote_free) remote_free;
    decltype(&git_transport_smart) transport_smart;
    decltype(&git_reference_name_is_valid) reference_name_is_valid;

    decltype(&git_commit_lookup) commit_lookup;
    decltype(&git_commit_tree) commit_tree;
    decltype(&git_commit_time) commit_time;
    decltype(&git_commit_time_offset) commit_time_offset;
    decltype(&git_commit_message) commit_message;
    decltype(&git_commit_free) commit_free;
    decltype(&git_tree_lookup) tree_lookup;
    decltype(&git_tree_entrycount) tree_entrycount;
    decltype(&git_tree_entry_byindex) tree_entry_byindex;
    decltype(&git_tree_entry_bypath) tree_entry_bypath;
    decltype(&git_tree_entry_name) tree_entry_name;
    decltype(&git_tree_entry_id) tree_entry_id;
    decltype(&git_tree_entry_type) tree_entry_type;
    decltype(&git_tree_entry_free) tree_entry_free;
    decltype(&git_tree_free) tree_free;
    decltype(&git_blob_lookup) blob_lookup;
    decltype(&git_blob_rawcontent) blob_rawcontent;
    decltype(&git_blob_rawsize) blob_rawsize;
    decltype(&git_blob_free) blob_free;
    decltype(&git_oid_tostr) oid_tostr;
};

// The functions of libgit2, loaded and started once (thread-safe); EBrimlowError when it
// cannot be loaded.
const TGit2& Git2();

// A libgit2 failure: the operation's text, libgit2's message and its error class (which
// tells a damaged mirror from a failing server).
class EGitError : public EBrimlowError {
public:
    EGitError(const QString& AMessage, int AClasse)
        : EBrimlowError(AMessage)
        , FClasse(AClasse)
    {
    }
    const char* Kind() const override { return "EGitError"; }
    int Classe() const { return FClasse; }

private:
    int FClasse;
};

// Raises EGitError for a libgit2 result below zero: AOperacao, then libgit2's own message.
void VerificaGit(int AResultado, const QString& AOperacao);

// Frees each libgit2 object with its own function.
struct TGitFree {
    void operator()(git_repository* A) const { Git2().repository_free(A); }
    void operator()(git_odb* A) const { Git2().odb_free(A); }
    void operator()(git_remote* A) const { Git2().remote_free(A); }
    void operator()(git_commit* A) const { Git2().commit_free(A); }
    void operator()(git_tree* A) const { Git2().tree_free(A); }
    void operator()(git_tree_entry* A) const { Git2().tree_entry_free(A); }
    void operator()(git_blob* A) const { Git2().blob_free(A); }
};
template <class T> using TGitPtr = std::unique_ptr<T, TGitFree>;

// The 40 hexadecimal digits of an object id.
QString OidTexto(const git_oid& AOid);
