/*
 * Declares the table of libssh2 functions the SSH Git transport calls through, each filled at run
 * time by name, and Ssh2, which gives the one started table; the included header supplies only
 * types, constants and signatures.
 */
#pragma once
// libssh2, loaded the first time a Git remote is read over SSH (libgit2 maps it already).
#include <libssh2.h>

// Each member's type is decltype of the header's declaration, so a pointer resolved by name
// carries exactly that signature; each member is named as its function without the libssh2_
// prefix.
struct TSsh2 {
    decltype(&libssh2_init) init;
    decltype(&libssh2_session_init_ex) session_init_ex;
    decltype(&libssh2_session_free) session_free;
    decltype(&libssh2_session_set_blocking) session_set_blocking;
    decltype(&libssh2_session_set_timeout) session_set_timeout;
    decltype(&libssh2_session_method_pref) session_method_pref;
    decltype(&libssh2_session_handshake) session_handshake;
    decltype(&libssh2_session_disconnect_ex) session_disconnect_ex;
    decltype(&libssh2_session_last_error) session_last_error;
    decltype(&libssh2_session_hostkey) session_hostkey;
    decltype(&libssh2_knownhost_init) knownhost_init;
    decltype(&libssh2_knownhost_readfile) knownhost_readfile;
    decltype(&libssh2_knownhost_checkp) knownhost_checkp;
    decltype(&libssh2_knownhost_free) knownhost_free;
    decltype(&libssh2_userauth_list) userauth_list;
    decltype(&libssh2_userauth_publickey_fromfile_ex) userauth_publickey_fromfile_ex;
    decltype(&libssh2_agent_init) agent_init;
    decltype(&libssh2_agent_connect) agent_connect;
    decltype(&libssh2_agent_list_identities) agent_list_identities;
    decltype(&libssh2_agent_get_identity) agent_get_identity;
    decltype(&libssh2_agent_userauth) agent_userauth;
    decltype(&libssh2_agent_disconnect) agent_disconnect;
    decltype(&libssh2_agent_free) agent_free;
    decltype(&libssh2_channel_open_ex) channel_open_ex;
    decltype(&libssh2_channel_process_startup) channel_process_startup;
    decltype(&libssh2_channel_read_ex) channel_read_ex;
    decltype(&libssh2_channel_write_ex) channel_write_ex;
    decltype(&libssh2_channel_close) channel_close;
    decltype(&libssh2_channel_free) channel_free;
};

// The functions of libssh2, loaded and started once (thread-safe); EBrimlowError when it
// cannot be loaded.
const TSsh2& Ssh2();
