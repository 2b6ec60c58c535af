#include "repositories/UArtefatosRepositorySVN.h"

#include "frame/UConsole.h"
#include "frame/UData.h"
#include "frame/UMainIni.h"
#include "repositories/UConfiguracaoHttp.h"
#include "repositories/UDownload.h"
#include "repositories/UEnderecoRepositorio.h"
#include "repositories/UHttpClient.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QUrl>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int C_LOTE_ANTECIPADO = 64;
constexpr int C_CONEXOES_ANTECIPADAS = 8;
} // namespace

QStringList ListingTargets(const QString& APage)
{
    static const QString inicio = u"<li><a href="_s;
    static const QString fim = u"</a></li>"_s;
    QStringList targets;
    // Each item ends the search for the next one: items do not nest.
    qsizetype posicao = 0;
    for (;;) {
        const qsizetype S = APage.indexOf(inicio, posicao);
        if (S < 0)
            break;
        const qsizetype E = APage.indexOf(fim, S);
        if (E < 0)
            break;
        const QStringView item = QStringView(APage).mid(S, E + fim.size() - S);
        posicao = E;
        const qsizetype abre = item.indexOf(u"=\""_s);
        const qsizetype fecha = abre < 0 ? -1 : item.indexOf(u"\">"_s, abre + 2);
        if (fecha < 0)
            continue;
        const QString target = item.mid(abre + 2, fecha - abre - 2).toString();
        if (IsSafeFileName(target))
            targets << target;
    }
    return targets;
}

TArtefatosRepositorySVN::TArtefatosRepositorySVN(const QString& ACIDPROJ, const QString& ACIDVERS,
    const TProjectRepositoryConfig& ARepoConfig, const TProjectRepositoryVariables& ARepoVariables)
    : TArtefatosRepository(ACIDPROJ, ACIDVERS, ARepoConfig, ARepoVariables)
    , FAntecipada(true, C_LOTE_ANTECIPADO, C_CONEXOES_ANTECIPADAS)
{
}

TArtefatosRepositorySVN::~TArtefatosRepositorySVN() = default;

THttpClient& TArtefatosRepositorySVN::HttpClient()
{
    if (!FHttp)
        FHttp = NovoClienteHttp();
    return *FHttp;
}

void TArtefatosRepositorySVN::ConfereEndereco() const
{
    // libcurl speaks many protocols (file, dict, gopher, ftp...): a location is read over
    // HTTP only, whatever it names.
    const TEnderecoRepositorio endereco = LeEnderecoRepositorio(fRepoConfig.REPO_INFO);
    // The message names the scheme only: the rest may carry a login.
    if (endereco.Tipo != TTipoEndereco::Vazio && !endereco.Http())
        throw EHttpError(
            u"Endereço do Subversion recusado (esquema \"%1\"): use um endereço http:// ou https://."_s.arg(
                endereco.Esquema));
}

void TArtefatosRepositorySVN::InitRepository()
{
    ConfereEndereco();
    // A version without a location has no server to ask.
    if (fRepoConfig.REPO_INFO.isEmpty())
        return;
    const QString pathTrunk = IncludeURLDelimiter(fRepoConfig.REPO_INFO);
    const std::vector<TFolderRef> folders = Folders();
    QStringList urls;
    for (const TFolderRef& folder : folders)
        urls << IncludeURLDelimiter(pathTrunk + folder.Folder);
    // The pages are asked together, each over a connection the files then keep using, and
    // read into their lists in the folders' order. Each page is held to MaxBytes already: the
    // group needs no budget of its own.
    std::vector<std::optional<THttpResposta>> paginas
        = HttpClient().GetMany(urls, static_cast<int>(urls.size()), false, std::numeric_limits<qint64>::max());
    for (size_t i = 0; i < folders.size(); ++i)
        LoadInfo(urls[static_cast<qsizetype>(i)], paginas[i], folders[i].Lista);
}

void TArtefatosRepositorySVN::LoadInfo(
    const QString& AUrl, const std::optional<THttpResposta>& APagina, TFolderList& ALista)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QString causa;
    // A page the group gave back empty (a redirect, one past the limit) is asked on its own.
    const bool leu
        = APagina ? LeInetFileStream(*APagina, buffer, causa) : GetInetFileStream(HttpClient(), AUrl, buffer, causa);
    if (!leu) {
        // A folder may well be missing; a server that does not answer must still show.
        WriteConsole(u"Listagem não lida: "_s + QUrl(AUrl).toString(QUrl::RemoveUserInfo) + u": "_s + causa, true);
        return;
    }
    QStringDecoder decoder(OutputCodePage().toLatin1().constData());
    for (const QString& target : ListingTargets(decoder.decode(buffer.data())))
        ALista.Add(target, std::make_unique<TUrl>(AUrl));
}

bool TArtefatosRepositorySVN::CheckoutFile(const QString& ADestfolder, QString& AFileName)
{
    WriteConsole(u"Baixando arquivo @ "_s + AFileName, true);
    ConfereEndereco();
    const QString destino = ADestfolder.endsWith(u'/') ? ADestfolder : ADestfolder + u'/';
    const QString nome = CleanFileName(AFileName);
    CheckSafeFileName(nome);

    const TAlvo alvo = Alvo(nome);
    AFileName = alvo.Nome;
    const QString& fileURL = alvo.Url;
    // The path written, so that a cancelled run deletes exactly what it wrote.
    const QString arquivo = destino + AFileName;
    listaFilesVersao << arquivo;

    std::optional<THttpResposta> resposta = FAntecipada.Toma(HttpClient(), fileURL);
    // A file kept byte for byte goes straight to disk as it comes; one with macros is
    // substituted in memory, so that it is written once.
    if (SemMacros(nome, true))
        return resposta ? GravaInetFile(*resposta, fileURL, arquivo, listaFilesVersao)
                        : GetInetFile(HttpClient(), fileURL, arquivo, listaFilesVersao);
    if (!resposta)
        resposta = HttpClient().Get(fileURL, true);
    return GravaInetFile(*resposta, fileURL, arquivo, listaFilesVersao,
        [this](const QByteArray& ABody) { return ComMacros(ABody, Agora); });
}

TArtefatosRepositorySVN::TAlvo TArtefatosRepositorySVN::Alvo(const QString& ANome) const
{
    if (const TListed listed = ProcuraArquivo(ANome))
        return {listed.Name(), static_cast<const TUrl*>(listed.Entry())->url + listed.Name()};
    return {ANome, IncludeURLDelimiter(fRepoConfig.REPO_INFO) + ANome};
}

void TArtefatosRepositorySVN::PrefetchFiles(const QStringList& AFileNames)
{
    QStringList plano;
    for (const QString& name : AFileNames) {
        const QString nome = CleanFileName(name);
        // Names the checkout refuses are left to it, so that it fails in its turn.
        if (IsSafeFileName(nome))
            plano << Alvo(nome).Url;
    }
    FAntecipada.Pede(std::move(plano));
}

TArquivoNoRepositorio TArtefatosRepositorySVN::Localiza(const QString& AFileName)
{
    const QString nome = CleanFileName(AFileName);
    if (const TListed listed = ProcuraArquivo(nome))
        return {true, listed.Name(), {}};
    if (fRepoConfig.REPO_INFO.isEmpty())
        return {false, nome, u"(a versão não tem localização de repositório)"_s};
    const QString raiz = IncludeURLDelimiter(fRepoConfig.REPO_INFO);
    if (!FListaRaiz)
        LoadInfo(raiz, std::nullopt, FListaRaiz.emplace());
    // The file is asked for under the name as given: the server tells letter case apart.
    for (int i = 0; i < FListaRaiz->Count(); ++i)
        if (FListaRaiz->Strings(i) == nome)
            return {true, nome, {}};
    return {false, nome,
        u"nas listagens de %1 (pastas %2, e a raiz)"_s.arg(
            QUrl(raiz).toString(QUrl::RemoveUserInfo), NomesDasPastas())};
}
