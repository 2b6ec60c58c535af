/*
 * Reads a Git location from a local mirror, through Git's own protocol, instead of the REST API.
 * InitRepository fetches the branch into the mirror, records the head commit, and lists each
 * folder's blobs at that commit into listaPacks. CheckoutFile and LeSemBaixar then read blob
 * contents from the held mirror. Espelho opens a fresh mirror in place of any held one;
 * CloseRepository and GetBranchesList release it, and after that every lookup reports not found.
 * Fatal turns EBrimlowError raised by the remote or the mirror into WriteErrorAndAbort with code
 * 101.
 */
#include "repositories/UArtefatosRepositoryGitRemoto.h"

#include "frame/UConsole.h"
#include "frame/UData.h"
#include "frame/UTexto.h"
#include "repositories/UEspelhoGit.h"
#include "repositories/UJsonTools.h"

#include <QDir>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString CRLF = u"\r\n"_s;

// The log line of a fetch: what it brought.
QString LinhaDaBusca(const QString& AEndereco, const QString& ABranches, const TBuscaGit& ABusca)
{
    return u"Git fetch @ %1 [%2]: %3 objetos novos, %4 bytes recebidos em %5 ms"_s.arg(AEndereco, ABranches,
        QString::number(ABusca.Objetos), QString::number(ABusca.Bytes), QString::number(ABusca.Milissegundos));
}

// The head of a branch as the REST API describes it, so that the log reads the same.
QString BranchInfo(const QString& ABranch, const TCommitGit& ACommit)
{
    // This is the same shape as the REST branch answer: "name" plus "target" with hash, date and
    // message.
    const QJsonObject target {{u"hash"_s, ACommit.Hash}, {u"date"_s, ACommit.Data}, {u"message"_s, ACommit.Mensagem}};
    return QString::fromUtf8(
        QJsonDocument(QJsonObject {{u"name"_s, ABranch}, {u"target"_s, target}}).toJson(QJsonDocument::Compact));
}

// Runs AWork, ending a failure of the remote or the mirror through WriteErrorAndAbort, as the
// REST API's failures end.
template <class TWork> auto Fatal(TWork&& AWork) -> decltype(AWork())
{
    try {
        // On success the work's value is returned unchanged; only EBrimlowError is caught.
        return AWork();
    } catch (const EBrimlowError& AErro) {
        WriteErrorAndAbort(AErro.Message(), 101);
    }
}

} // namespace

bool ViaProtocoloGit(const TProjectRepositoryConfig& AConfig)
{
    if (!AConfig.isGIT)
        return false;
    const std::optional<QJsonObject> descriptor = ParseJsonObject(AConfig.REPO_INFO.toUtf8());
    // A descriptor that does not parse gives false. TGitSettings::Load runs only when the
    // descriptor has no remote member.
    return descriptor && (TemRemoto(*descriptor) || TGitSettings::Load().TransportGit);
}

TArtefatosRepositoryGitRemoto::TArtefatosRepositoryGitRemoto(const QString& ACIDPROJ, const QString& ACIDVERS,
    const TProjectRepositoryConfig& ARepoConfig, const TProjectRepositoryVariables& ARepoVariables)
    : TArtefatosRepository(ACIDPROJ, ACIDVERS, ARepoConfig, ARepoVariables)
    , FSettings(TGitSettings::Load())
{
}

TArtefatosRepositoryGitRemoto::~TArtefatosRepositoryGitRemoto() = default;

void TArtefatosRepositoryGitRemoto::CloseRepository()
{
    FEspelho.reset();
}

TEspelhoGit& TArtefatosRepositoryGitRemoto::Espelho(const QJsonObject& ADescriptor)
{
    const std::optional<QString> endereco = RemotoDoDescritor(ADescriptor, FSettings);
    if (!endereco)
        throw EBrimlowError(u"O descritor Git não tem \"remote\" e GIT/Transport não é git."_s);
    FRemoto = LeRemoto(*endereco);
    // The held mirror is released before the new one is opened, so the two are never held at once.
    FEspelho.reset();
    FEspelho = std::make_unique<TEspelhoGit>(FRemoto, LeCredenciais(FRemoto, FSettings), FSettings);
    return *FEspelho;
}

void TArtefatosRepositoryGitRemoto::InitRepository()
{
    const TJsonOrderedObject descriptor = DescritorGit(fRepoConfig, fRepoVariables);
    const QString branch = JsonText(descriptor.Object(), u"branch"_s);
    const QString path = JsonText(descriptor.Object(), u"path"_s);
    Fatal([&] {
        TEspelhoGit& espelho = Espelho(descriptor.Object());
        TBuscaGit busca;
        // BuscaBranch fills busca with the fetch's object, byte and time counts, which the log
        // line below reports.
        const git_oid commit = espelho.BuscaBranch(branch, busca);
        // The commit as text is kept for log lines, Localiza's answers and their failure texts.
        FCommit = OidTexto(commit);
        WriteConsole(QString(), true);
        WriteConsole(LinhaDaBusca(FRemoto.Endereco, branch, busca), true);
        WriteConsole(u"  Got branch Info: "_s + CRLF + BranchInfo(branch, espelho.Commit(commit)), true);
        WriteConsole(QString(), true);
        WriteConsole(u"Git - Extraindo FileNames @ %1 %2:%3"_s.arg(FRemoto.Endereco, FCommit, path), true);
        for (const TFolderRef& folder : Folders()) {
            WriteConsole(u"  Checking ./"_s + folder.Folder, true);
            // Each folder is looked up under the descriptor's path; a blob is stored with its full
            // path for the log and for Localiza.
            for (const TArquivoGit& arquivo : espelho.Arquivos(commit, path + u'/' + folder.Folder))
                listaPacks.Add(arquivo.Nome, std::make_unique<TGitBlobInfo>(arquivo.Blob, arquivo.Caminho));
        }
        listaPacks.Sort();
    });
}

bool TArtefatosRepositoryGitRemoto::CheckoutFile(const QString& ADestfolder, QString& AFileName)
{
    WriteConsole(u"Procurando Arq. -> "_s + AFileName, false);
    const int index = listaPacks.IndexOf(AFileName);
    // Without a mirror, after CloseRepository or GetBranchesList, a listed name is still reported
    // as not found.
    if (index < 0 || !FEspelho) {
        WriteConsole(u"  [!NOT FOUND!] "_s, true);
        return false;
    }
    const auto* info = static_cast<const TGitBlobInfo*>(listaPacks.Objects(index));
    WriteConsole(u"  [found] "_s + AFileName, true);
    CheckSafeFileName(AFileName);
    WriteConsole(u"      (+)"_s + FCommit + u':' + info->Caminho, false);
    const QByteArray bytes = Fatal([&] { return FEspelho->Conteudo(info->Blob); });
    const QString destino = QDir(ADestfolder).filePath(AFileName);
    // Bytes go out unchanged when SemMacros says so for the destination; otherwise ComMacros
    // expands them with the current time.
    WriteFileBytes(destino, SemMacros(destino, false) ? bytes : ComMacros(bytes, Agora));
    WriteConsole(u" [ OK ]"_s, true);
    return true;
}

TArquivoNoRepositorio TArtefatosRepositoryGitRemoto::Localiza(const QString& AFileName)
{
    const int index = listaPacks.IndexOf(AFileName);
    if (index < 0 || !FEspelho)
        return {false, AFileName, u"no commit %1 de %2"_s.arg(FCommit, FRemoto.Endereco)};
    const auto* info = static_cast<const TGitBlobInfo*>(listaPacks.Objects(index));
    return {true, AFileName, FCommit + u':' + info->Caminho};
}

std::optional<QByteArray> TArtefatosRepositoryGitRemoto::LeSemBaixar(const TArquivoNoRepositorio& AArquivo) const
{
    // Only a file Localiza found is looked up again, by its name.
    const int index = AArquivo.Encontrado ? listaPacks.IndexOf(AArquivo.Nome) : -1;
    if (index < 0 || !FEspelho)
        return std::nullopt;
    const auto* info = static_cast<const TGitBlobInfo*>(listaPacks.Objects(index));
    return Fatal([&] { return FEspelho->Conteudo(info->Blob); });
}

TBitbucketBranchList TArtefatosRepositoryGitRemoto::GetBranchesList()
{
    TJsonOrderedObject descriptor = TJsonOrderedObject::Parse(fRepoConfig.REPO_INFO.toUtf8());
    descriptor.SetMember(u"branch"_s, u"TODAS"_s);
    WriteConsole(u"Inicialiando GIT with info:"_s + QString::fromUtf8(descriptor.ToCompactJson()), true);
    TBitbucketBranchList lista;
    Fatal([&] {
        TEspelhoGit& espelho = Espelho(descriptor.Object());
        TBuscaGit busca;
        // Every branch of the remote is fetched, not only one, which is why the log names the
        // branches "*".
        const std::vector<TBranchGit> branches = espelho.BuscaBranches(busca);
        WriteConsole(QString(), true);
        WriteConsole(LinhaDaBusca(FRemoto.Endereco, u"*"_s, busca), true);
        for (const TBranchGit& branch : branches) {
            const TCommitGit commit = espelho.Commit(branch.Commit);
            lista.push_back(std::make_unique<TBitbucketBranchInfoObj>(
                TBitbucketBranchInfo {branch.Nome, commit.Hash, commit.Data, commit.Mensagem}));
        }
    });
    // The mirror is released after listing, so a later CheckoutFile finds nothing until
    // InitRepository opens it again.
    FEspelho.reset();
    return lista;
}
