#pragma once
// Git's own protocol over connections this program makes itself: HTTP(S) through its HTTP
// client (the certificate checks, CA file and redirect rules of the REST API) and SSH through
// libssh2 (host keys checked against known_hosts). libgit2 speaks the protocol over them;
// they hold the connect and stall timeouts and the size one fetch may bring.
#include "repositories/UGit2.h"
#include "repositories/UGitRemoto.h"

#include <memory>

class TSubtransporteGit;

// The way to one remote for one libgit2 remote object; used on one thread.
class TConexaoGit {
public:
    TConexaoGit(const TRemotoGit& ARemoto, const TCredenciaisGit& ACredenciais, const TGitSettings& ASettings);
    ~TConexaoGit();
    TConexaoGit(const TConexaoGit&) = delete;
    TConexaoGit& operator=(const TConexaoGit&) = delete;

    // Makes libgit2 reach the remote through this connection.
    void Liga(git_remote_callbacks& ACallbacks);
    // Bytes received from the server since the connection was made.
    qint64 Recebidos() const { return FRecebidos; }
    // Why the last step failed in this program's words (a limit, the server's answer);
    // empty when libgit2's own message tells it.
    const QString& Falha() const { return FFalha; }

    // For the connections: counts ABytes received, failing past the fetch limit.
    void Conta(size_t ABytes);
    void AnotaFalha(const QString& AFalha) { FFalha = AFalha; }
    const TRemotoGit& Remoto() const { return FRemoto; }
    const TCredenciaisGit& Credenciais() const { return FCredenciais; }
    const TGitSettings& Settings() const { return FSettings; }

private:
    static int CriaTransporte(git_transport** AOut, git_remote* AOwner, void* AParam);
    static int CriaSubtransporte(git_smart_subtransport** AOut, git_transport* AOwner, void* AParam);
    TRemotoGit FRemoto;
    TCredenciaisGit FCredenciais;
    TGitSettings FSettings;
    git_smart_subtransport_definition FDefinicao {};
    qint64 FRecebidos = 0;
    QString FFalha;
};
