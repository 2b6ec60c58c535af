#include "repositories/UTransporteGit.h"

#include "repositories/UHttpClient.h"
#include "repositories/USsh2.h"

#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

// One stream of the smart protocol: the listing of the remote's references, then what the
// negotiation sends and the pack that comes back. libgit2 holds its C face and frees it.
class TCorrenteGit {
public:
    struct TFace {
        git_smart_subtransport_stream Base;
        TCorrenteGit* Impl;
    };
    TCorrenteGit(TSubtransporteGit& ADono, TConexaoGit& AConexao);
    virtual ~TCorrenteGit() = default;
    TCorrenteGit(const TCorrenteGit&) = delete;
    TCorrenteGit& operator=(const TCorrenteGit&) = delete;
    // Up to ASize bytes from the server, waiting for some; 0 at the end.
    virtual size_t Le(char* ABuffer, size_t ASize) = 0;
    // Sends all of AData.
    virtual void Escreve(const char* AData, size_t ALen) = 0;
    git_smart_subtransport_stream* Face() { return &FFace.Base; }
    TConexaoGit& Conexao() { return FConexao; }

private:
    TFace FFace;
    TConexaoGit& FConexao;
};

// How one kind of connection carries the streams. libgit2 holds its C face and frees it.
class TSubtransporteGit {
public:
    struct TFace {
        git_smart_subtransport Base;
        TSubtransporteGit* Impl;
    };
    explicit TSubtransporteGit(TConexaoGit& AConexao);
    virtual ~TSubtransporteGit() = default;
    TSubtransporteGit(const TSubtransporteGit&) = delete;
    TSubtransporteGit& operator=(const TSubtransporteGit&) = delete;
    // The stream for AAcao; only fetching is done here.
    virtual TCorrenteGit& Acao(git_smart_service_t AAcao) = 0;
    // Ends what the streams had open; a stream of a persistent connection goes with it.
    virtual void Fecha() { }
    git_smart_subtransport* Face() { return &FFace.Base; }
    TConexaoGit& Conexao() { return FConexao; }

private:
    TFace FFace;
    TConexaoGit& FConexao;
};

namespace {

// Runs AWork for a callback of libgit2: a failure becomes libgit2's error, with this
// program's words kept for the caller, and never crosses into C.
template <class TWork> int Protege(TConexaoGit& AConexao, TWork&& AWork)
{
    QString falha;
    try {
        AWork();
        return 0;
    } catch (const EBrimlowError& AErro) {
        falha = AErro.Message();
    } catch (const std::exception& AErro) {
        falha = QString::fromLocal8Bit(AErro.what());
    }
    AConexao.AnotaFalha(falha);
    Git2().error_set_str(GIT_ERROR_NET, falha.toUtf8().constData());
    return -1;
}

[[noreturn]] void SoBusca()
{
    throw EBrimlowError(u"Só a busca (fetch) é feita por esta conexão Git."_s);
}

// ---------------------------------------------------------------------------------------
// HTTP(S): stateless requests, one per step of the protocol.

const QByteArray C_LISTAGEM = "application/x-git-upload-pack-advertisement";
const QByteArray C_RESULTADO = "application/x-git-upload-pack-result";
constexpr int C_MAX_REDIRECTS = 10;

// Checks the head of an answer of the smart protocol; what went wrong is said in the remote's
// terms (never with a credential: none is part of an address).
void VerificaResposta(THttpLeitura& ALeitura, const QString& AUrl, const QByteArray& ATipo, const TRemotoGit& ARemoto)
{
    const long status = ALeitura.Status();
    if (status == 0)
        throw EBrimlowError(u"Sem resposta do servidor Git [%1]: %2"_s.arg(AUrl, ALeitura.Erro()));
    if (status == 401 || status == 403)
        throw EBrimlowError(u"O servidor Git recusou o acesso (HTTP %1) a [%2]; confira User e Token da seção [GIT %3] "
                            u"do arquivo de configuração."_s.arg(QString::number(status), AUrl, ARemoto.Host));
    if (status == 404)
        throw EBrimlowError(u"Repositório Git não encontrado (HTTP 404): [%1]."_s.arg(AUrl));
    if (status != 200)
        throw EBrimlowError(u"O servidor Git respondeu HTTP %1 a [%2]."_s.arg(QString::number(status), AUrl));
    if (!ALeitura.ContentType().startsWith(ATipo))
        throw EBrimlowError(u"[%1] não responde pelo protocolo Git inteligente (smart HTTP): Content-Type [%2]."_s.arg(
            AUrl, QString::fromLatin1(ALeitura.ContentType())));
}

class TCorrenteHttp : public TCorrenteGit {
public:
    // A listing already asked for (ALeitura), or a step of the negotiation to post to AUrl.
    TCorrenteHttp(TSubtransporteGit& ADono, THttpClient& AHttp, QString AUrl, std::unique_ptr<THttpLeitura> ALeitura)
        : TCorrenteGit(ADono, ADono.Conexao())
        , FHttp(AHttp)
        , FUrl(std::move(AUrl))
        , FLeitura(std::move(ALeitura))
    {
    }

    size_t Le(char* ABuffer, size_t ASize) override
    {
        if (!FLeitura)
            throw EBrimlowError(u"Nada foi pedido ao servidor Git [%1]."_s.arg(FUrl));
        const size_t lidos = FLeitura->Le(ABuffer, ASize);
        if (lidos == 0 && !FLeitura->Erro().isEmpty())
            throw EBrimlowError(u"A conexão com o servidor Git [%1] caiu: %2"_s.arg(FUrl, FLeitura->Erro()));
        return lidos;
    }

    void Escreve(const char* AData, size_t ALen) override
    {
        if (FLeitura)
            throw EBrimlowError(u"O pedido ao servidor Git [%1] já foi feito."_s.arg(FUrl));
        FLeitura = FHttp.Abre(FUrl, QByteArray(AData, static_cast<qsizetype>(ALen)),
            {"Content-Type: application/x-git-upload-pack-request", "Accept: " + C_RESULTADO, "Expect:"});
        VerificaResposta(*FLeitura, FUrl, C_RESULTADO, Conexao().Remoto());
    }

private:
    THttpClient& FHttp;
    QString FUrl;
    std::unique_ptr<THttpLeitura> FLeitura;
};

class TSubtransporteHttp : public TSubtransporteGit {
public:
    explicit TSubtransporteHttp(TConexaoGit& AConexao)
        : TSubtransporteGit(AConexao)
        , FBase(AConexao.Remoto().Endereco)
    {
        while (FBase.endsWith(u'/'))
            FBase.chop(1);
    }

    TCorrenteGit& Acao(git_smart_service_t AAcao) override
    {
        if (AAcao == GIT_SERVICE_UPLOADPACK)
            return Guarda(std::make_unique<TCorrenteHttp>(*this, Http(), FBase + u"/git-upload-pack"_s, nullptr));
        if (AAcao != GIT_SERVICE_UPLOADPACK_LS)
            SoBusca();
        return Guarda(std::make_unique<TCorrenteHttp>(*this, Http(), FBase, Listagem()));
    }

private:
    // The listing of the remote's references, following redirects on the same server: the
    // steps that follow go where the listing was found.
    std::unique_ptr<THttpLeitura> Listagem()
    {
        static const QString sufixo = u"/info/refs?service=git-upload-pack"_s;
        for (int redirects = 0;; ++redirects) {
            const QString url = FBase + sufixo;
            std::unique_ptr<THttpLeitura> leitura = Http().Abre(url, std::nullopt, {"Accept: " + C_LISTAGEM});
            const long status = leitura->Status();
            if (status < 300 || status > 399) {
                VerificaResposta(*leitura, url, C_LISTAGEM, Conexao().Remoto());
                return leitura;
            }
            const QString destino = leitura->Destino();
            if (!SameServer(QUrl(url), QUrl(destino)) || !destino.endsWith(sufixo))
                throw EBrimlowError(u"Redirecionamento recusado: [%1] leva a [%2]."_s.arg(
                    url, QUrl(destino).toString(QUrl::RemoveUserInfo)));
            if (redirects == C_MAX_REDIRECTS)
                throw EBrimlowError(u"Redirecionamentos demais a partir de [%1]."_s.arg(url));
            FBase = destino.chopped(sufixo.size());
        }
    }

    THttpClient& Http()
    {
        if (FHttp)
            return *FHttp;
        const TGitSettings& settings = Conexao().Settings();
        auto http = std::make_unique<THttpClient>();
        // Servers of Git's protocol expect a Git client's agent.
        http->SetUserAgent(u"git/2.0 (Brimlow)"_s);
        http->SetCABundle(settings.CABundle);
        THttpLimites limites;
        // The fetch as a whole is held to its limit by the connection, which counts every
        // answer; no one answer is held to less.
        limites.MaxBytes = TGitSettings::C_MAX_FETCH + 1;
        limites.ConnectTimeout = settings.ConnectTimeout;
        limites.StallTimeout = settings.StallTimeout;
        http->SetLimites(limites);
        if (const QByteArray& basic = Conexao().Credenciais().Basic; !basic.isEmpty())
            http->SetHeaders({"Authorization: Basic " + basic});
        FHttp = std::move(http);
        return *FHttp;
    }

    TCorrenteGit& Guarda(std::unique_ptr<TCorrenteGit> ACorrente)
    {
        // libgit2 frees the stream through its face.
        return *ACorrente.release();
    }

    std::unique_ptr<THttpClient> FHttp;
    QString FBase;
};

// ---------------------------------------------------------------------------------------
// SSH: one channel running git-upload-pack for the whole exchange.

// A text quoted for the remote's shell, as Git quotes it: in single quotes, with each single
// quote and "!" set outside them.
QString AspasShell(const QString& ATexto)
{
    QString quoted = u"'"_s;
    for (const QChar letra : ATexto) {
        if (letra == u'\'' || letra == u'!')
            quoted += u"'\\"_s + letra + u'\'';
        else
            quoted += letra;
    }
    return quoted + u'\'';
}

// A connected TCP socket to the remote's SSH server, given AConnect seconds to connect.
int ConectaSsh(const TRemotoGit& ARemoto, long AConnect)
{
    addrinfo dicas {};
    dicas.ai_socktype = SOCK_STREAM;
    dicas.ai_family = AF_UNSPEC;
    addrinfo* enderecos = nullptr;
    const QString onde = u"%1:%2"_s.arg(ARemoto.Host, QString::number(ARemoto.Porta));
    if (const int erro = ::getaddrinfo(
            ARemoto.Host.toUtf8().constData(), QByteArray::number(ARemoto.Porta).constData(), &dicas, &enderecos))
        throw EBrimlowError(
            u"Servidor SSH não encontrado [%1]: %2"_s.arg(onde, QString::fromLocal8Bit(::gai_strerror(erro))));
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> lista(enderecos, ::freeaddrinfo);
    QString motivo;
    for (const addrinfo* endereco = enderecos; endereco; endereco = endereco->ai_next) {
        const int fd = ::socket(endereco->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, endereco->ai_protocol);
        if (fd < 0)
            continue;
        int erro = ::connect(fd, endereco->ai_addr, endereco->ai_addrlen) == 0 ? 0 : errno;
        if (erro == EINPROGRESS) {
            pollfd espera {fd, POLLOUT, 0};
            if (::poll(&espera, 1, static_cast<int>(AConnect * 1000)) <= 0) {
                erro = ETIMEDOUT;
            } else {
                socklen_t tamanho = sizeof erro;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &tamanho);
            }
        }
        if (erro == 0) {
            // libssh2 waits on the socket itself, within the stall limit.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        motivo = erro == ETIMEDOUT ? u"tempo esgotado (%1 s, GIT/FetchConnectTimeout)"_s.arg(AConnect)
                                   : QString::fromLocal8Bit(std::strerror(erro));
        ::close(fd);
    }
    throw EBrimlowError(u"Não foi possível conectar ao servidor SSH [%1]: %2"_s.arg(onde, motivo));
}

// The known_hosts type of a host key type.
int TipoConhecido(int ATipo)
{
    switch (ATipo) {
    case LIBSSH2_HOSTKEY_TYPE_RSA: return LIBSSH2_KNOWNHOST_KEY_SSHRSA;
    case LIBSSH2_HOSTKEY_TYPE_DSS: return LIBSSH2_KNOWNHOST_KEY_SSHDSS;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_256: return LIBSSH2_KNOWNHOST_KEY_ECDSA_256;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_384: return LIBSSH2_KNOWNHOST_KEY_ECDSA_384;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_521: return LIBSSH2_KNOWNHOST_KEY_ECDSA_521;
    case LIBSSH2_HOSTKEY_TYPE_ED25519: return LIBSSH2_KNOWNHOST_KEY_ED25519;
    default: return LIBSSH2_KNOWNHOST_KEY_UNKNOWN;
    }
}

// The host key algorithms that give a key of a known_hosts type.
const char* Algoritmos(int ATipoConhecido)
{
    switch (ATipoConhecido) {
    case LIBSSH2_KNOWNHOST_KEY_SSHRSA: return "rsa-sha2-512,rsa-sha2-256,ssh-rsa";
    case LIBSSH2_KNOWNHOST_KEY_SSHDSS: return "ssh-dss";
    case LIBSSH2_KNOWNHOST_KEY_ECDSA_256: return "ecdsa-sha2-nistp256";
    case LIBSSH2_KNOWNHOST_KEY_ECDSA_384: return "ecdsa-sha2-nistp384";
    case LIBSSH2_KNOWNHOST_KEY_ECDSA_521: return "ecdsa-sha2-nistp521";
    case LIBSSH2_KNOWNHOST_KEY_ED25519: return "ssh-ed25519";
    default: return nullptr;
    }
}

class TCorrenteSsh;

class TSubtransporteSsh : public TSubtransporteGit {
public:
    using TSubtransporteGit::TSubtransporteGit;
    TCorrenteGit& Acao(git_smart_service_t AAcao) override;
    // The stream of the exchange under way; the stream clears it when it goes.
    TCorrenteSsh* FAtual = nullptr;
};

// The pieces of an SSH exchange, each given back by its own function.
struct TFechaSocket {
    void operator()(int* ASocket) const
    {
        ::close(*ASocket);
        delete ASocket;
    }
};
struct TFechaSessao {
    void operator()(LIBSSH2_SESSION* ASessao) const
    {
        Ssh2().session_disconnect_ex(ASessao, SSH_DISCONNECT_BY_APPLICATION, "", "");
        Ssh2().session_free(ASessao);
    }
};
struct TFechaCanal {
    void operator()(LIBSSH2_CHANNEL* ACanal) const
    {
        Ssh2().channel_close(ACanal);
        Ssh2().channel_free(ACanal);
    }
};

class TCorrenteSsh : public TCorrenteGit {
public:
    explicit TCorrenteSsh(TSubtransporteSsh& ADono)
        : TCorrenteGit(ADono, ADono.Conexao())
        , FDono(ADono)
    {
        const TRemotoGit& remoto = Conexao().Remoto();
        FOnde = u"%1:%2"_s.arg(remoto.Host, QString::number(remoto.Porta));
        FSocket.reset(new int(ConectaSsh(remoto, Conexao().Settings().ConnectTimeout)));
        FSessao.reset(Ssh2().session_init_ex(nullptr, nullptr, nullptr, nullptr));
        if (!FSessao)
            throw EBrimlowError(u"Não foi possível iniciar a sessão SSH com [%1]."_s.arg(FOnde));
        Ssh2().session_set_blocking(FSessao.get(), 1);
        // Every wait on the server is bounded: one that stalls ends the exchange.
        Ssh2().session_set_timeout(FSessao.get(), Conexao().Settings().StallTimeout * 1000);
        Apresenta();
        Autentica();
        FCanal.reset(Ssh2().channel_open_ex(
            FSessao.get(), "session", 7, LIBSSH2_CHANNEL_WINDOW_DEFAULT, LIBSSH2_CHANNEL_PACKET_DEFAULT, nullptr, 0));
        if (!FCanal)
            Falha(u"Não foi possível abrir um canal SSH em [%1]"_s.arg(FOnde));
        const QByteArray comando = (u"git-upload-pack "_s + AspasShell(remoto.Caminho)).toUtf8();
        if (Ssh2().channel_process_startup(
                FCanal.get(), "exec", 4, comando.constData(), static_cast<unsigned>(comando.size())))
            Falha(u"O servidor SSH [%1] não executou git-upload-pack"_s.arg(FOnde));
    }

    ~TCorrenteSsh() override
    {
        if (FDono.FAtual == this)
            FDono.FAtual = nullptr;
    }

    size_t Le(char* ABuffer, size_t ASize) override
    {
        const ssize_t lidos = Ssh2().channel_read_ex(FCanal.get(), 0, ABuffer, ASize);
        if (lidos < 0)
            FalhaDaTroca(static_cast<int>(lidos), u"ler"_s);
        if (lidos == 0) {
            // A command that ends without a word on its output says why on its error output.
            char erro[1024];
            const ssize_t texto = Ssh2().channel_read_ex(FCanal.get(), SSH_EXTENDED_DATA_STDERR, erro, sizeof erro);
            if (texto > 0)
                throw EBrimlowError(u"O servidor SSH [%1] respondeu: %2"_s.arg(
                    FOnde, QString::fromUtf8(erro, static_cast<qsizetype>(texto)).trimmed()));
        }
        return static_cast<size_t>(lidos);
    }

    void Escreve(const char* AData, size_t ALen) override
    {
        for (size_t escritos = 0; escritos < ALen;) {
            const ssize_t agora = Ssh2().channel_write_ex(FCanal.get(), 0, AData + escritos, ALen - escritos);
            if (agora < 0)
                FalhaDaTroca(static_cast<int>(agora), u"escrever"_s);
            escritos += static_cast<size_t>(agora);
        }
    }

private:
    // The handshake, and the server's key checked against known_hosts: a server not there,
    // or whose key changed, is refused.
    void Apresenta()
    {
        const TRemotoGit& remoto = Conexao().Remoto();
        const QString arquivo = Conexao().Settings().KnownHosts;
        const std::unique_ptr<LIBSSH2_KNOWNHOSTS, decltype(Ssh2().knownhost_free)> conhecidos(
            Ssh2().knownhost_init(FSessao.get()), Ssh2().knownhost_free);
        if (!conhecidos)
            Falha(u"Não foi possível ler %1"_s.arg(arquivo));
        // A missing file knows no server: the check below says so.
        Ssh2().knownhost_readfile(conhecidos.get(), arquivo.toLocal8Bit().constData(), LIBSSH2_KNOWNHOST_FILE_OPENSSH);
        const QByteArray host = remoto.Host.toUtf8();
        // The type of the key kept for the server: a key that cannot match makes the lookup
        // give the entry it found.
        libssh2_knownhost* entrada = nullptr;
        if (Ssh2().knownhost_checkp(conhecidos.get(), host.constData(), remoto.Porta, "", 1,
                LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW, &entrada)
                == LIBSSH2_KNOWNHOST_CHECK_MISMATCH
            && entrada) {
            if (const char* algoritmos = Algoritmos(entrada->typemask & LIBSSH2_KNOWNHOST_KEY_MASK))
                Ssh2().session_method_pref(FSessao.get(), LIBSSH2_METHOD_HOSTKEY, algoritmos);
        }
        if (Ssh2().session_handshake(FSessao.get(), *FSocket))
            Falha(u"Não foi possível iniciar a sessão SSH com [%1]"_s.arg(FOnde));
        size_t tamanho = 0;
        int tipo = 0;
        const char* chave = Ssh2().session_hostkey(FSessao.get(), &tamanho, &tipo);
        const int resultado = chave
            ? Ssh2().knownhost_checkp(conhecidos.get(), host.constData(), remoto.Porta, chave, tamanho,
                LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | TipoConhecido(tipo), nullptr)
            : LIBSSH2_KNOWNHOST_CHECK_FAILURE;
        if (resultado == LIBSSH2_KNOWNHOST_CHECK_MATCH)
            return;
        if (resultado == LIBSSH2_KNOWNHOST_CHECK_MISMATCH)
            throw EBrimlowError(
                u"A chave do servidor SSH [%1] não é a que %2 guarda: conexão recusada."_s.arg(FOnde, arquivo));
        throw EBrimlowError(u"O servidor SSH [%1] não está em %2 (GIT/SshKnownHosts): confira a chave dele e "
                            u"acrescente-a, por exemplo com ssh-keyscan -p %3 %4."_s.arg(
                                FOnde, arquivo, QString::number(remoto.Porta), remoto.Host));
    }

    // A key file when the settings name one, else the keys of the SSH agent.
    void Autentica()
    {
        const TCredenciaisGit& credenciais = Conexao().Credenciais();
        const QByteArray usuario = credenciais.UsuarioSsh.toUtf8();
        // Asking for the methods lets a server that takes no login at all in.
        Ssh2().userauth_list(FSessao.get(), usuario.constData(), static_cast<unsigned>(usuario.size()));
        if (!credenciais.SshKey.isEmpty()) {
            const QByteArray chave = credenciais.SshKey.toLocal8Bit();
            const QByteArray publica
                = QFileInfo::exists(credenciais.SshKey + u".pub"_s) ? chave + ".pub" : QByteArray();
            if (Ssh2().userauth_publickey_fromfile_ex(FSessao.get(), usuario.constData(),
                    static_cast<unsigned>(usuario.size()), publica.isEmpty() ? nullptr : publica.constData(),
                    chave.constData(), credenciais.SshPassphrase.toUtf8().constData()))
                Falha(u"O servidor SSH [%1] recusou a chave %2 para o usuário %3"_s.arg(
                    FOnde, credenciais.SshKey, credenciais.UsuarioSsh));
            return;
        }
        const std::unique_ptr<LIBSSH2_AGENT, decltype(Ssh2().agent_free)> agente(
            Ssh2().agent_init(FSessao.get()), Ssh2().agent_free);
        if (!agente || Ssh2().agent_connect(agente.get()) || Ssh2().agent_list_identities(agente.get()))
            throw EBrimlowError(u"Sem agente SSH (SSH_AUTH_SOCK) e sem chave na seção [GIT %1] (SshKey): não há como "
                                u"entrar em [%2]."_s.arg(Conexao().Remoto().Host, FOnde));
        libssh2_agent_publickey* anterior = nullptr;
        libssh2_agent_publickey* identidade = nullptr;
        bool entrou = false;
        while (!entrou && Ssh2().agent_get_identity(agente.get(), &identidade, anterior) == 0) {
            entrou = Ssh2().agent_userauth(agente.get(), usuario.constData(), identidade) == 0;
            anterior = identidade;
        }
        Ssh2().agent_disconnect(agente.get());
        if (!entrou)
            throw EBrimlowError(u"O servidor SSH [%1] não aceitou nenhuma chave do agente SSH para o usuário %2."_s.arg(
                FOnde, credenciais.UsuarioSsh));
    }

    [[noreturn]] void FalhaDaTroca(int ACodigo, const QString& AOperacao)
    {
        if (ACodigo == LIBSSH2_ERROR_TIMEOUT)
            throw EBrimlowError(u"O servidor SSH [%1] parou de responder por %2 s (GIT/FetchStallTimeout)."_s.arg(
                FOnde, QString::number(Conexao().Settings().StallTimeout)));
        Falha(u"A conexão com o servidor SSH [%1] caiu ao %2"_s.arg(FOnde, AOperacao));
    }

    [[noreturn]] void Falha(const QString& AContexto)
    {
        char* mensagem = nullptr;
        Ssh2().session_last_error(FSessao.get(), &mensagem, nullptr, 0);
        throw EBrimlowError(AContexto + u": "_s + QString::fromUtf8(mensagem ? mensagem : ""));
    }

    TSubtransporteSsh& FDono;
    QString FOnde;
    // In this order, so that the channel goes first and the socket last.
    std::unique_ptr<int, TFechaSocket> FSocket;
    std::unique_ptr<LIBSSH2_SESSION, TFechaSessao> FSessao;
    std::unique_ptr<LIBSSH2_CHANNEL, TFechaCanal> FCanal;
};

TCorrenteGit& TSubtransporteSsh::Acao(git_smart_service_t AAcao)
{
    if (AAcao == GIT_SERVICE_UPLOADPACK_LS) {
        FAtual = new TCorrenteSsh(*this);
        return *FAtual;
    }
    if (AAcao != GIT_SERVICE_UPLOADPACK)
        SoBusca();
    // The negotiation goes on over the channel that listed the references.
    if (!FAtual)
        throw EBrimlowError(u"Nenhuma conexão SSH aberta com [%1]."_s.arg(Conexao().Remoto().Endereco));
    return *FAtual;
}

// ---------------------------------------------------------------------------------------
// The C faces.

int AcaoC(git_smart_subtransport_stream** AOut, git_smart_subtransport* ASub, const char*, git_smart_service_t AAcao)
{
    TSubtransporteGit& sub = *reinterpret_cast<TSubtransporteGit::TFace*>(ASub)->Impl;
    return Protege(sub.Conexao(), [&] { *AOut = sub.Acao(AAcao).Face(); });
}

int FechaC(git_smart_subtransport* ASub)
{
    TSubtransporteGit& sub = *reinterpret_cast<TSubtransporteGit::TFace*>(ASub)->Impl;
    return Protege(sub.Conexao(), [&] { sub.Fecha(); });
}

void LiberaC(git_smart_subtransport* ASub)
{
    delete reinterpret_cast<TSubtransporteGit::TFace*>(ASub)->Impl;
}

int LeC(git_smart_subtransport_stream* AStream, char* ABuffer, size_t ASize, size_t* ALidos)
{
    TCorrenteGit& corrente = *reinterpret_cast<TCorrenteGit::TFace*>(AStream)->Impl;
    *ALidos = 0;
    return Protege(corrente.Conexao(), [&] {
        const size_t lidos = corrente.Le(ABuffer, ASize);
        corrente.Conexao().Conta(lidos);
        *ALidos = lidos;
    });
}

int EscreveC(git_smart_subtransport_stream* AStream, const char* AData, size_t ALen)
{
    TCorrenteGit& corrente = *reinterpret_cast<TCorrenteGit::TFace*>(AStream)->Impl;
    return Protege(corrente.Conexao(), [&] { corrente.Escreve(AData, ALen); });
}

void LiberaCorrenteC(git_smart_subtransport_stream* AStream)
{
    delete reinterpret_cast<TCorrenteGit::TFace*>(AStream)->Impl;
}

} // namespace

TCorrenteGit::TCorrenteGit(TSubtransporteGit& ADono, TConexaoGit& AConexao)
    : FConexao(AConexao)
{
    FFace.Base.subtransport = ADono.Face();
    FFace.Base.read = LeC;
    FFace.Base.write = EscreveC;
    FFace.Base.free = LiberaCorrenteC;
    FFace.Impl = this;
}

TSubtransporteGit::TSubtransporteGit(TConexaoGit& AConexao)
    : FConexao(AConexao)
{
    FFace.Base.action = AcaoC;
    FFace.Base.close = FechaC;
    FFace.Base.free = LiberaC;
    FFace.Impl = this;
}

// ---------------------------------------------------------------------------------------

TConexaoGit::TConexaoGit(const TRemotoGit& ARemoto, const TCredenciaisGit& ACredenciais, const TGitSettings& ASettings)
    : FRemoto(ARemoto)
    , FCredenciais(ACredenciais)
    , FSettings(ASettings)
{
    FDefinicao.callback = CriaSubtransporte;
    // HTTP asks once per step; SSH keeps one channel open for the whole exchange.
    FDefinicao.rpc = ARemoto.IsSsh() ? 0 : 1;
    FDefinicao.param = this;
}

TConexaoGit::~TConexaoGit() = default;

void TConexaoGit::Liga(git_remote_callbacks& ACallbacks)
{
    ACallbacks.transport = CriaTransporte;
    ACallbacks.payload = this;
}

void TConexaoGit::Conta(size_t ABytes)
{
    FRecebidos += static_cast<qint64>(ABytes);
    if (FRecebidos > FSettings.MaxFetchBytes)
        throw EBrimlowError(u"A busca em [%1] passou do limite de %2 bytes (GIT/MaxFetchBytes)."_s.arg(
            FRemoto.Endereco, QString::number(FSettings.MaxFetchBytes)));
}

int TConexaoGit::CriaTransporte(git_transport** AOut, git_remote* AOwner, void* AParam)
{
    return Git2().transport_smart(AOut, AOwner, &static_cast<TConexaoGit*>(AParam)->FDefinicao);
}

int TConexaoGit::CriaSubtransporte(git_smart_subtransport** AOut, git_transport*, void* AParam)
{
    auto& conexao = *static_cast<TConexaoGit*>(AParam);
    return Protege(conexao, [&] {
        if (conexao.FRemoto.IsSsh())
            *AOut = (new TSubtransporteSsh(conexao))->Face();
        else
            *AOut = (new TSubtransporteHttp(conexao))->Face();
    });
}
