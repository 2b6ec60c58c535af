/*
 * Turns a remote address into a checked TRemotoGit, and reads the GIT settings and each host's
 * credentials. LeRemoto takes a URL with a scheme through LeUrl, or the scp form; every refusal
 * goes through Recusa as an EBrimlowError naming the address. TGitSettings::Load and LeCredenciais
 * read the settings file through LeConfiguracao. RemotoDoDescritor picks a descriptor's explicit
 * remote, or builds one from RemoteBase when git transport is on.
 */
#include "repositories/UGitRemoto.h"

#include "frame/UErros.h"
#include "frame/UMainIni.h"
#include "repositories/UArtefatosRepositoryGIT.h"
#include "repositories/UConfiguracaoHttp.h"
#include "repositories/UEnderecoRepositorio.h"
#include "repositories/UHttpClient.h"
#include "repositories/UJsonTools.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

bool TemControle(const QString& ATexto)
{
    // Any character below 0x20, a tab or line break included, or DEL (0x7F), anywhere in the text.
    return std::any_of(
        ATexto.cbegin(), ATexto.cend(), [](QChar AChar) { return AChar.unicode() < 0x20 || AChar.unicode() == 0x7F; });
}

// A path of the settings file, with "~/" standing for the user's home folder.
QString CaminhoLocal(const QString& ACaminho)
{
    // "~/keys/id" gives that path under the home folder; "~user/x" and the empty text come back
    // unchanged.
    return ACaminho.startsWith(u"~/"_s) ? QDir::home().filePath(ACaminho.mid(2)) : ACaminho;
}

// Never returns, so the checks that follow each call need no else branch or return.
[[noreturn]] void Recusa(const QString& AEndereco, const QString& AMotivo)
{
    throw EBrimlowError(u"Remote Git inválido: [%1]. %2"_s.arg(AEndereco, AMotivo));
}

TRemotoGit LeUrl(const QString& ATexto)
{
    // StrictMode makes malformed text, bad percent escapes for instance, an invalid URL instead of
    // a repaired one.
    const QUrl url(ATexto, QUrl::StrictMode);
    // A login is never shown, not even in the message that refuses it.
    const QString mostrado
        = url.isValid() ? url.toString(QUrl::RemoveUserInfo) : ATexto.section(u"://"_s, 0, 0) + u"://…"_s;
    TRemotoGit remoto;
    const QString scheme = ATexto.section(u"://"_s, 0, 0).toLower();
    if (scheme == u"https"_s)
        remoto.Tipo = TRemotoGit::TTipo::Https;
    else if (scheme == u"http"_s)
        remoto.Tipo = TRemotoGit::TTipo::Http;
    else if (scheme == u"ssh"_s)
        remoto.Tipo = TRemotoGit::TTipo::Ssh;
    else
        Recusa(mostrado, u"Use https://, ssh:// ou a forma scp (usuario@servidor:caminho)."_s);
    if (!url.isValid() || url.host().isEmpty())
        Recusa(mostrado, u"O endereço está malformado ou não tem servidor."_s);
    // Only ssh may name a user in the address, and no scheme may carry a password.
    if (!url.password().isEmpty() || (!remoto.IsSsh() && !url.userName().isEmpty()))
        Recusa(mostrado,
            u"O endereço não pode conter usuário ou senha; use a seção [GIT %1] do arquivo de configuração."_s.arg(
                url.host().toLower()));
    // Plain http is allowed only for a host that IsLoopback accepts, such as localhost or
    // 127.0.0.1.
    if (remoto.Tipo == TRemotoGit::TTipo::Http && !IsLoopback(url.host()))
        Recusa(mostrado, u"http só para um servidor desta máquina; use https."_s);
    if (url.hasQuery() || url.hasFragment())
        Recusa(mostrado, u"O endereço não pode ter \"?\" nem \"#\"."_s);
    const QString caminho = url.path(QUrl::FullyDecoded);
    if (caminho.isEmpty() || caminho == u"/"_s)
        Recusa(mostrado, u"Falta o caminho do repositório."_s);
    // The default port of the scheme: 22 for ssh, 443 for https, 80 for http.
    const int padrao = remoto.IsSsh() ? 22 : remoto.Tipo == TRemotoGit::TTipo::Https ? 443 : 80;
    remoto.Host = url.host().toLower();
    remoto.Porta = url.port(padrao);
    if (remoto.IsSsh()) {
        remoto.Usuario = url.userName();
        // "/~user/repo" names a path in a home folder, as Git reads it.
        remoto.Caminho = caminho.startsWith(u"/~"_s) ? caminho.mid(1) : caminho;
    } else {
        // http and https keep the path percent-encoded, as it goes on the wire.
        remoto.Caminho = url.path(QUrl::FullyEncoded);
    }
    QUrl canonico;
    canonico.setScheme(scheme);
    canonico.setUserName(remoto.Usuario);
    canonico.setHost(remoto.Host);
    canonico.setPort(remoto.Porta == padrao ? -1 : remoto.Porta);
    // TolerantMode leaves the existing percent escapes as they are, without encoding them a second
    // time.
    canonico.setPath(url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    remoto.Endereco = canonico.toString(QUrl::FullyEncoded);
    return remoto;
}

} // namespace

TRemotoGit LeRemoto(const QString& AEndereco)
{
    const QString texto = AEndereco.trimmed();
    // The address is not echoed in this message, so the control characters are never printed.
    if (TemControle(texto))
        Recusa(QString(), u"O endereço contém caracteres de controle."_s);
    // Any scheme followed by "://" goes to LeUrl, which refuses all but https, http and ssh;
    // "C:\x" has no "://" and reaches the scp pattern.
    static const QRegularExpression url(u"^[A-Za-z][A-Za-z0-9+.-]*://"_s);
    if (url.match(texto).hasMatch())
        return LeUrl(texto);
    // The scp form: [user@]host:path, a host of two characters at least (a single letter
    // before ":" is a Windows drive).
    static const QRegularExpression scp(u"^(?:([^@/:\\s]+)@)?([A-Za-z0-9][A-Za-z0-9.-]+):(.+)$"_s);
    const QRegularExpressionMatch partes = scp.match(texto);
    if (!partes.hasMatch())
        Recusa(texto, u"Use https://, ssh:// ou a forma scp (usuario@servidor:caminho)."_s);
    TRemotoGit remoto;
    remoto.Tipo = TRemotoGit::TTipo::Ssh;
    remoto.Usuario = partes.captured(1);
    remoto.Host = partes.captured(2).toLower();
    remoto.Porta = 22;
    remoto.Caminho = partes.captured(3);
    // The scp form keeps its own syntax, with only the host lower-cased, and no port.
    remoto.Endereco
        = (remoto.Usuario.isEmpty() ? QString() : remoto.Usuario + u'@') + remoto.Host + u':' + remoto.Caminho;
    return remoto;
}

TGitSettings TGitSettings::Load()
{
    TGitSettings settings;
    // Empty or "api" keeps the default; "git" in any case turns git transport on; any other value
    // is refused.
    const QString transporte = LeConfiguracao(u"GIT"_s, u"Transport"_s).trimmed();
    if (transporte.compare(u"git"_s, Qt::CaseInsensitive) == 0)
        settings.TransportGit = true;
    else if (!transporte.isEmpty() && transporte.compare(u"api"_s, Qt::CaseInsensitive) != 0)
        throw EBrimlowError(u"Configuração inválida: GIT/Transport = [%1]; use api ou git."_s.arg(transporte));
    settings.RemoteBase = LeConfiguracao(u"GIT"_s, u"RemoteBase"_s, settings.RemoteBase).trimmed();
    // Each limit comes from LeConfiguracaoPositiva with the field's default and an upper bound,
    // C_MAX_CONNECT, C_MAX_STALL or C_MAX_FETCH.
    settings.ConnectTimeout = static_cast<long>(
        LeConfiguracaoPositiva(u"GIT"_s, u"FetchConnectTimeout"_s, settings.ConnectTimeout, C_MAX_CONNECT));
    settings.StallTimeout = static_cast<long>(
        LeConfiguracaoPositiva(u"GIT"_s, u"FetchStallTimeout"_s, settings.StallTimeout, C_MAX_STALL));
    settings.MaxFetchBytes = LeConfiguracaoPositiva(u"GIT"_s, u"MaxFetchBytes"_s, settings.MaxFetchBytes, C_MAX_FETCH);
    settings.CABundle = CaminhoLocal(LeConfiguracao(u"GIT"_s, u"CABundle"_s).trimmed());
    settings.KnownHosts = CaminhoLocal(LeConfiguracao(u"GIT"_s, u"SshKnownHosts"_s).trimmed());
    // With no SshKnownHosts set, ".ssh/known_hosts" under the home folder is used.
    if (settings.KnownHosts.isEmpty())
        settings.KnownHosts = QDir::home().filePath(u".ssh/known_hosts"_s);
    // Not read from the settings file: always "brimlow/git" under the generic cache location.
    settings.PastaEspelhos
        = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(u"brimlow/git"_s);
    return settings;
}

TCredenciaisGit LeCredenciais(const TRemotoGit& ARemoto, const TGitSettings& ASettings)
{
    // One section per host, for example "GIT host.org"; LeRemoto has already lower-cased the host.
    const QString secao = u"GIT "_s + ARemoto.Host;
    const QString usuario = LeConfiguracao(secao, u"User"_s).trimmed();
    const QString token = LeConfiguracao(secao, u"Token"_s).trimmed();
    if (TemControle(usuario) || TemControle(token))
        throw EBrimlowError(
            u"%1/User ou %1/Token inválido: contém caracteres de controle (quebra de linha, tabulação...)."_s.arg(
                secao));
    TCredenciaisGit credenciais;
    if (ARemoto.IsSsh()) {
        // The ssh user is taken from the address first, then from the section's User, and is "git"
        // when both are empty.
        credenciais.UsuarioSsh = !ARemoto.Usuario.isEmpty() ? ARemoto.Usuario : usuario.isEmpty() ? u"git"_s : usuario;
        credenciais.SshKey = CaminhoLocal(LeConfiguracao(secao, u"SshKey"_s).trimmed());
        // The passphrase is not trimmed, so blanks around it are kept as part of it.
        credenciais.SshPassphrase = LeConfiguracao(secao, u"SshPassphrase"_s);
        return credenciais;
    }
    if (!usuario.isEmpty() || !token.isEmpty()) {
        // Either value alone is enough: User "u" with no Token gives the base64 of "u:", which is
        // "dTo=".
        credenciais.Basic = (usuario + u':' + token).toUtf8().toBase64();
        return credenciais;
    }
    // Only when the section gives neither value and the remote is on the same server as
    // RemoteBase; the API credential is then used as it is, with no base64 step here.
    if (SameServer(QUrl(ARemoto.Endereco), QUrl(ASettings.RemoteBase))) {
        const QString api = TBitbucketSettings::Load().Credential;
        if (TemControle(api))
            throw EBrimlowError(
                u"GIT/Credential inválido: contém caracteres de controle (quebra de linha, tabulação...)."_s);
        credenciais.Basic = api.toLatin1();
    }
    return credenciais;
}

bool TemRemoto(const QJsonObject& ADescriptor)
{
    return JsonHas(ADescriptor, u"remote");
}

std::optional<QString> RemotoDoDescritor(const QJsonObject& ADescriptor, const TGitSettings& ASettings)
{
    // An explicit "remote" is used even when git transport is off.
    if (TemRemoto(ADescriptor))
        return JsonText(ADescriptor, u"remote"_s);
    if (!ASettings.TransportGit)
        return std::nullopt;
    // Workspace and slug become part of an address: only what Bitbucket allows in them.
    static const QRegularExpression nome(u"^[A-Za-z0-9_.-]+$"_s);
    const auto parte = [&](const QString& AMembro) {
        const QString valor = JsonText(ADescriptor, AMembro);
        // "." and ".." pass the character class, but would become path steps in the address, so
        // they are refused as well.
        if (!nome.match(valor).hasMatch() || valor == u"."_s || valor == u".."_s)
            throw EBrimlowError(
                u"Descritor Git inválido: \"%1\" = [%2] não pode fazer parte de um endereço."_s.arg(AMembro, valor));
        return valor;
    };
    QString base = ASettings.RemoteBase;
    while (base.endsWith(u'/'))
        base.chop(1);
    // The repository member comes first, then the project, then ".git": "ws" and "proj" give base
    // + "/ws/proj.git".
    return base + u'/' + parte(u"repository"_s) + u'/' + parte(u"project"_s) + u".git"_s;
}
