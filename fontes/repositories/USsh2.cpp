/*
 * Opens libssh2 at run time, resolves by name each function the SSH transport uses into a TSsh2
 * table, and calls the library's init before handing the table out. Ssh2 holds the table in a
 * function-local static, so it is built once and every later call gets the same one.
 */
#include "repositories/USsh2.h"

#include "frame/UBiblioteca.h"
#include "frame/UErros.h"

namespace {

TSsh2 Load()
{
    TBiblioteca library(QStringLiteral("ssh2"), 1, QStringLiteral("libssh2"));
    TSsh2 ssh;
    library.Resolve(ssh.init, "libssh2_init");
    library.Resolve(ssh.session_init_ex, "libssh2_session_init_ex");
    library.Resolve(ssh.session_free, "libssh2_session_free");
    library.Resolve(ssh.session_set_blocking, "libssh2_session_set_blocking");
    library.Resolve(ssh.session_set_timeout, "libssh2_session_set_timeout");
    library.Resolve(ssh.session_method_pref, "libssh2_session_method_pref");
    library.Resolve(ssh.session_handshake, "libssh2_session_handshake");
    library.Resolve(ssh.session_disconnect_ex, "libssh2_session_disconnect_ex");
    library.Resolve(ssh.session_last_error, "libssh2_session_last_error");
    library.Resolve(ssh.session_hostkey, "libssh2_session_hostkey");
    library.Resolve(ssh.knownhost_init, "libssh2_knownhost_init");
    library.Resolve(ssh.knownhost_readfile, "libssh2_knownhost_readfile");
    library.Resolve(ssh.knownhost_checkp, "libssh2_knownhost_checkp");
    library.Resolve(ssh.knownhost_free, "libssh2_knownhost_free");
    library.Resolve(ssh.userauth_list, "libssh2_userauth_list");
    library.Resolve(ssh.userauth_publickey_fromfile_ex, "libssh2_userauth_publickey_fromfile_ex");
    library.Resolve(ssh.agent_init, "libssh2_agent_init");
    library.Resolve(ssh.agent_connect, "libssh2_agent_connect");
    library.Resolve(ssh.agent_list_identities, "libssh2_agent_list_identities");
    library.Resolve(ssh.agent_get_identity, "libssh2_agent_get_identity");
    library.Resolve(ssh.agent_userauth, "libssh2_agent_userauth");
    library.Resolve(ssh.agent_disconnect, "libssh2_agent_disconnect");
    library.Resolve(ssh.agent_free, "libssh2_agent_free");
    library.Resolve(ssh.channel_open_ex, "libssh2_channel_open_ex");
    library.Resolve(ssh.channel_process_startup, "libssh2_channel_process_startup");
    library.Resolve(ssh.channel_read_ex, "libssh2_channel_read_ex");
    library.Resolve(ssh.channel_write_ex, "libssh2_channel_write_ex");
    library.Resolve(ssh.channel_close, "libssh2_channel_close");
    library.Resolve(ssh.channel_free, "libssh2_channel_free");
    // Flags 0 let libssh2 start its own crypto backend; a nonzero result raises before the table
    // is returned, so Ssh2 never hands out a table whose library failed to start.
    if (ssh.init(0) != 0)
        throw EBrimlowError(QStringLiteral("Não foi possível iniciar a libssh2."));
    return ssh;
}

} // namespace

const TSsh2& Ssh2()
{
    // Static initialization runs once even with concurrent callers; if Load throws, nothing is
    // stored and the next call tries again.
    static const TSsh2 ssh = Load();
    return ssh;
}
