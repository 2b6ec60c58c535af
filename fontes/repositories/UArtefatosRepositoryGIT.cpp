/*
 * Lists and downloads the files of a Git repository through a REST API, without cloning it.
 * InitRepository builds the descriptor and asks for the branch head through Address and Get. It
 * then reads each folder's listing pages at that head's commit into listaPacks. Every request
 * passes through Get, which refuses any server but ApiBase's before the lazily built THttpClient
 * sends it with the credential. CheckoutFile finds a listed name, and DownloadFile takes its
 * answer from FAntecipada when PrefetchFiles planned it, or else from a plain GET. InitRepository
 * must run before CheckoutFile or Localiza can find a name, while GetBranchesList needs no
 * initialisation.
 */
#include "repositories/UArtefatosRepositoryGIT.h"

#include "frame/UConsole.h"
#include "frame/UErros.h"
#include "frame/UMainIni.h"
#include "frame/UTexto.h"
#include "repositories/UConfiguracaoHttp.h"
#include "repositories/UEnderecoRepositorio.h"
#include "repositories/UJsonTools.h"

#include <QDir>
#include <QSet>
#include <QUrl>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// ExtractBranchListInfo reads only this first page, so at most 50 branches come back, because no
// "next" link is followed.
const QString C_BRANCH_LIST = u"/2.0/repositories/{repo}/{project}/refs/branches?pagelen=50"_s;
// The fields query keeps the answer to the four members ReadBranchInfo reads.
const QString C_BRANCH_HEAD
    = u"/2.0/repositories/{repo}/{project}/refs/branches/{branch}?fields=name,target.hash,target.date,target.message"_s;
// InitRepository puts the commit hash in {branch}, so every folder page is read at that one commit
// even if the branch moves during the listing.
const QString C_SOURCE_FOLDER = u"/2.0/repositories/{repo}/{project}/src/{branch}/{path}"_s;
// ExtractFilesNames appends this after the folder segment; later pages use the server's "next"
// links exactly as given.
const QString C_FOLDER_PAGE = u"?pagelen=100"_s;
const QString C_SEM_DOCUMENTO = u"Repository no existe/API retornou null"_s;
const QString CRLF = u"\r\n"_s;
// Files fetched ahead per batch, and connections used at once: a batch bounds what waits in
// memory for its checkout.
constexpr int C_PREFETCH_BATCH = 64;
constexpr int C_PREFETCH_PARALLEL = 8;

// This is a cheap test on the first and last byte, so DownloadFile only parses bodies that could
// be an error document; any other body is written without parsing.
bool LooksLikeJsonObject(const QByteArray& ABody)
{
    return ABody.startsWith('{') && ABody.endsWith('}');
}

// What came back, for error texts: the HTTP status, or why nothing came.
QString DescreveResposta(const THttpResposta& AResposta)
{
    // Without an HTTP answer there is no status, so Erro holds the transport's reason instead.
    if (!AResposta.Respondeu())
        return u"Sem resposta do servidor: "_s + AResposta.Erro;
    // For example, a 502 with an HTML page gives "HTTP 502 (a resposta não é um documento JSON)".
    const QString corpo = AResposta.Body.isEmpty() ? u"corpo vazio"_s : u"a resposta não é um documento JSON"_s;
    return u"HTTP %1 (%2)"_s.arg(AResposta.Status).arg(corpo);
}

// A name placed in an address of the API, as the path segments it holds: each segment
// percent-encoded, so that "#", "?", "%" and blanks stay part of the name (a Git branch may
// hold any of them) and never start a fragment or a query. A ".." segment or a control
// character would lead the request, and its credential, elsewhere: the run ends.
QString Segmentos(const QString& AQual, const QString& AValor)
{
    // A control character is refused in any segment, checked before splitting.
    const bool controle = std::any_of(
        AValor.cbegin(), AValor.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    // Splitting on "/" before encoding keeps the slashes as separators. For example, the branch
    // "feature/x#1" becomes "feature/x%231", not "feature%2Fx%231".
    QStringList segmentos = AValor.split(u'/');
    if (controle || segmentos.contains(u".."_s))
        WriteErrorAndAbort(
            u"Endereço recusado: o valor de %1 tem um segmento \"..\" ou um caractere de controle."_s.arg(AQual), 101);
    for (QString& segmento : segmentos)
        segmento = QString::fromLatin1(QUrl::toPercentEncoding(segmento));
    return segmentos.join(u'/');
}

} // namespace

// ---------------------------------------------------------------------------------------
// Answers

TBitbucketBranchInfo ReadBranchInfo(const QJsonObject& ADocument)
{
    // Dotted names such as "target.hash" reach members of nested objects.
    return {JsonText(ADocument, u"name"_s), JsonText(ADocument, u"target.hash"_s),
        JsonText(ADocument, u"target.date"_s), JsonText(ADocument, u"target.message"_s)};
}

std::vector<TBitbucketBranchInfo> ReadBranchList(const QJsonObject& ADocument)
{
    std::vector<TBitbucketBranchInfo> branches;
    for (const QJsonValue& value : JsonList(ADocument, u"values"_s))
        branches.push_back(ReadBranchInfo(value.toObject()));
    return branches;
}

TBitbucketFolderPage ReadFolderPage(const QJsonObject& ADocument)
{
    TBitbucketFolderPage page;
    for (const QJsonValue& value : JsonList(ADocument, u"values"_s)) {
        const QJsonObject entry = value.toObject();
        // Entries of any other type are skipped, so subfolders are not descended into.
        if (JsonMember(entry, u"type").toString() != u"commit_file"_s)
            continue;
        // Both separators become "\" and the last section is kept, so "objs/sub/A.sql" is listed
        // as "A.sql": the list is keyed by bare name.
        const QString fileName = JsonText(entry, u"path"_s).replace(u'/', u'\\').section(u'\\', -1);
        // The href is the download address the API gives; DownloadFile later fetches it through
        // Fetch, which still checks its server.
        page.Files.push_back({fileName, JsonText(entry, u"links.self.href"_s), JsonInteger(entry, u"size"_s)});
    }
    // A page without "next" is the last one; FetchFiles stops there.
    if (JsonHas(ADocument, u"next"))
        page.Next = JsonText(ADocument, u"next"_s);
    return page;
}

std::optional<QString> ReadErrorMessage(const QJsonObject& ADocument)
{
    // Any document whose "type" is not "error", an ordinary answer included, gives nothing.
    if (JsonMember(ADocument, u"type").toString() != u"error"_s)
        return std::nullopt;
    return JsonText(ADocument, u"error.message"_s);
}

TBitbucketSettings TBitbucketSettings::Load()
{
    TBitbucketSettings settings;
    // The default in TBitbucketSettings stays when the key is absent.
    settings.ApiBase = LeConfiguracao(u"GIT"_s, u"ApiBase"_s, settings.ApiBase).trimmed();
    settings.Credential = LeConfiguracao(u"GIT"_s, u"Credential"_s).trimmed();
    // The environment variable wins over the settings file only when it is set and not empty.
    if (!qEnvironmentVariableIsEmpty("BRIMLOW_GIT_CREDENTIAL"))
        settings.Credential = qEnvironmentVariable("BRIMLOW_GIT_CREDENTIAL").trimmed();
    settings.CABundle = LeConfiguracao(u"GIT"_s, u"CABundle"_s).trimmed();
    // The value is capped at C_MAX_PAGINAS, which fits in int, so the cast keeps it whole.
    settings.MaxPages
        = static_cast<int>(LeConfiguracaoPositiva(u"GIT"_s, u"MaxPages"_s, settings.MaxPages, C_MAX_PAGINAS));
    settings.Http = LeLimitesHttp();
    return settings;
}

// The settings are read once here, so SetSettings must come before the first request for its
// values to apply.
TArtefatosRepositoryGIT::TArtefatosRepositoryGIT(const QString& ACIDPROJ, const QString& ACIDVERS,
    const TProjectRepositoryConfig& ARepoConfig, const TProjectRepositoryVariables& ARepoVariables)
    : TArtefatosRepository(ACIDPROJ, ACIDVERS, ARepoConfig, ARepoVariables)
    , FSettings(TBitbucketSettings::Load())
    , FAntecipada(false, C_PREFETCH_BATCH, C_PREFETCH_PARALLEL)
{
}

// ---------------------------------------------------------------------------------------
// Requests

QString TArtefatosRepositoryGIT::ApiBase() const
{
    QString base = FSettings.ApiBase;
    while (base.endsWith(u'/'))
        base.chop(1);
    const QUrl url(base);
    // Every address is logged: a login inside the base would be shown with each of them.
    if (!url.userInfo().isEmpty())
        WriteErrorAndAbort(
            u"GIT/ApiBase inválido: o endereço não pode conter usuário ou senha; use GIT/Credential."_s, 101);
    const bool https = url.scheme() == u"https"_s;
    // Plain http is accepted only for a loopback host, so the credential crosses the network only
    // over TLS.
    const bool localHttp = url.scheme() == u"http"_s && IsLoopback(url.host());
    if (!url.isValid() || url.host().isEmpty() || !(https || localHttp))
        WriteErrorAndAbort(
            u"GIT/ApiBase inválido: [%1]. Use https, ou http apenas para um servidor desta máquina."_s.arg(
                FSettings.ApiBase),
            101);
    return base;
}

// The client is built on the first request and reused for every later one, so the credential is
// checked and set only once.
THttpClient& TArtefatosRepositoryGIT::Http()
{
    if (FHttp)
        return *FHttp;
    // A line break inside the credential would add headers of its own to every request; the
    // message does not show it, as it is a secret.
    if (std::any_of(FSettings.Credential.cbegin(), FSettings.Credential.cend(),
            [](QChar AChar) { return AChar.unicode() < 0x20 || AChar.unicode() == 0x7F; }))
        WriteErrorAndAbort(
            u"GIT/Credential inválido: contém caracteres de controle (quebra de linha, tabulação...)."_s, 101);
    auto http = std::make_unique<THttpClient>();
    http->SetUserAgent(u"Brimlow"_s);
    http->SetCABundle(FSettings.CABundle);
    http->SetLimites(FSettings.Http);
    // The credential is sent as configured, already base64; nothing is encoded here.
    if (!FSettings.Credential.isEmpty())
        http->SetHeaders({"Authorization: Basic " + FSettings.Credential.toLatin1()});
    FHttp = std::move(http);
    return *FHttp;
}

THttpResposta TArtefatosRepositoryGIT::Get(const QString& AURL)
{
    const QString base = ApiBase();
    // Next-page links and download hrefs come from the server and also pass through here, so a
    // link to another host ends the run instead of carrying the credential there.
    if (!SameServer(QUrl(AURL), QUrl(base)))
        WriteErrorAndAbort(u"Endereço recusado: [%1] não é do servidor da API (%2)."_s.arg(AURL, base), 101);
    return Http().Get(AURL);
}

QJsonObject TArtefatosRepositoryGIT::ParseAnswer(const QString& AURL, const THttpResposta& AResposta)
{
    std::optional<QJsonObject> document;
    // Without an answer there is nothing to parse, and the empty optional leads to the abort
    // below.
    if (AResposta.Respondeu())
        document = ParseJsonObject(AResposta.Body);
    if (!document)
        WriteErrorAndAbort(C_SEM_DOCUMENTO + CRLF + AURL + CRLF + DescreveResposta(AResposta), 101);
    return *document;
}

QString TArtefatosRepositoryGIT::Address(
    const QString& ATemplate, const TJsonOrderedObject& ADescriptor, const QString& ABranch) const
{
    QString address = ATemplate;
    // Only the first occurrence of a placeholder is replaced. The value is built only when the
    // placeholder is present, so a template without {path} never reads or checks the descriptor's
    // "path".
    const auto substitui = [&](const QString& APlaceholder, const auto& AValue) {
        if (const qsizetype at = address.indexOf(APlaceholder); at >= 0)
            address.replace(at, APlaceholder.size(), AValue());
    };
    const auto membro = [&](const QString& ANome) { return Segmentos(ANome, JsonText(ADescriptor.Object(), ANome)); };
    substitui(u"{repo}"_s, [&] { return membro(u"repository"_s); });
    substitui(u"{project}"_s, [&] { return membro(u"project"_s); });
    // GetBranchesList passes an empty ABranch, which is harmless because C_BRANCH_LIST has no
    // {branch}.
    substitui(u"{branch}"_s, [&] { return Segmentos(u"branch"_s, ABranch); });
    substitui(u"{path}"_s, [&] { return membro(u"path"_s); });
    return ApiBase() + address;
}

// ---------------------------------------------------------------------------------------
// Listing

TJsonOrderedObject DescritorGit(const TProjectRepositoryConfig& AConfig, const TProjectRepositoryVariables& AVariables)
{
    // The run's BranchName, when given, replaces the descriptor's own "branch" member.
    TJsonOrderedObject descriptor = TJsonOrderedObject::Parse(AConfig.REPO_INFO.toUtf8());
    if (!AVariables.BranchName.isEmpty())
        descriptor.SetMember(u"branch"_s, AVariables.BranchName);
    WriteConsole(u"RepoBranch:"_s + JsonText(descriptor.Object(), u"branch"_s), true);
    WriteConsole(u"Inicialiando GIT with info:"_s + QString::fromUtf8(descriptor.ToCompactJson()), true);
    return descriptor;
}

void TArtefatosRepositoryGIT::InitRepository()
{
    const TJsonOrderedObject descriptor = DescritorGit(fRepoConfig, fRepoVariables);
    const QString branch = JsonText(descriptor.Object(), u"branch"_s);
    // The head is read first because its hash is what pins the source address below.
    const TBitbucketBranchInfo head = ExtractBranchInfo(Address(C_BRANCH_HEAD, descriptor, branch));
    // FetchFiles builds its log lines from this address's length, so it must be set before the
    // listing.
    FSourceUrl = IncludeURLDelimiter(Address(C_SOURCE_FOLDER, descriptor, head.target_hash));
    const QString path = JsonText(descriptor.Object(), u"path"_s);
    // FListado is set before the listing, so Localiza can tell where a name was looked for.
    FListado = u"no commit %1 do branch %2 (pastas %3%4)"_s.arg(
        head.target_hash, branch, NomesDasPastas(), path.isEmpty() ? QString() : u" de "_s + path);
    ExtractFilesNames(FSourceUrl, listaPacks);
}

TBitbucketBranchInfo TArtefatosRepositoryGIT::ExtractBranchInfo(const QString& base_url)
{
    WriteConsole(QString(), true);
    WriteConsole(u"Bitbucket GIT - Extraindo BranchInfo @ "_s + base_url, true);
    const THttpResposta resposta = Get(base_url);
    const QJsonObject document = ParseAnswer(base_url, resposta);
    // The error document is tested after ParseAnswer, since an error answer is still a valid JSON
    // object.
    if (const std::optional<QString> erro = ReadErrorMessage(document))
        WriteErrorAndAbort(*erro, 101);
    WriteConsole(u"  Got branch Info: "_s + CRLF + QString::fromUtf8(resposta.Body), true);
    return ReadBranchInfo(document);
}

TBitbucketBranchList TArtefatosRepositoryGIT::GetBranchesList()
{
    // This parses REPO_INFO without the run's branch. "TODAS" shows only in the log line, because
    // the branch list template has no {branch}.
    TJsonOrderedObject descriptor = TJsonOrderedObject::Parse(fRepoConfig.REPO_INFO.toUtf8());
    descriptor.SetMember(u"branch"_s, u"TODAS"_s);
    WriteConsole(u"Inicialiando GIT with info:"_s + QString::fromUtf8(descriptor.ToCompactJson()), true);
    return ExtractBranchListInfo(Address(C_BRANCH_LIST, descriptor, QString()));
}

TBitbucketBranchList TArtefatosRepositoryGIT::ExtractBranchListInfo(const QString& base_url)
{
    TBitbucketBranchList branches;
    WriteConsole(QString(), true);
    WriteConsole(u"Bitbucket GIT - Extraindo BranchListInfo @ "_s + base_url, true);
    // Each branch is copied into an owned object, in the order of the answer.
    for (const TBitbucketBranchInfo& branch : ReadBranchList(ParseAnswer(base_url, Get(base_url))))
        branches.push_back(std::make_unique<TBitbucketBranchInfoObj>(branch));
    return branches;
}

void TArtefatosRepositoryGIT::ExtractFilesNames(const QString& base_url, TFolderList& ALista)
{
    WriteConsole(QString(), true);
    WriteConsole(u"Bitbucket GIT - Extraindo FileNames @ "_s + base_url, true);
    QStringList pages;
    // Each folder gives one first-page address: the source address, the folder's encoded segments,
    // then "?pagelen=100".
    for (const TFolderRef& folder : Folders())
        pages << base_url + Segmentos(u"pasta"_s, folder.Folder) + C_FOLDER_PAGE;
    // The first pages are asked all at once; each is still read, logged and judged in turn.
    std::vector<std::optional<THttpResposta>> primeiras
        = Http().GetMany(pages, C_PREFETCH_PARALLEL, false, TBuscaAntecipada::C_ORCAMENTO);
    // An entry left empty by GetMany makes FetchFiles fetch that page itself through Fetch.
    for (qsizetype i = 0; i < pages.size(); ++i)
        FetchFiles(pages[i], std::move(primeiras[static_cast<size_t>(i)]), ALista);
    // The list is sorted once, after every folder has been added.
    ALista.Sort();
}

void TArtefatosRepositoryGIT::FetchFiles(
    const QString& AURL, std::optional<THttpResposta> APrimeira, TFolderList& ALista)
{
    // Pages are read in order until one has no "next". A server whose links go round in a
    // circle, or on without end, would otherwise keep the run reading for ever.
    QSet<QString> lidas;
    for (QString url = AURL;;) {
        if (lidas.contains(url))
            WriteErrorAndAbort(u"Listagem em círculo: a página [%1] já foi lida (pasta %2)."_s.arg(url, AURL), 101);
        // With MaxPages 1000, reading 1000 pages leaves lidas at 1000, so the run ends before a
        // 1001st page is requested.
        if (lidas.size() >= FSettings.MaxPages)
            WriteErrorAndAbort(u"Listagem longa demais: mais de %1 páginas (GIT/MaxPages) na pasta %2."_s.arg(
                                   QString::number(FSettings.MaxPages), AURL),
                101);
        lidas.insert(url);
        // Keeping the source address's final "/" makes a first page log as "./folder?pagelen=100".
        WriteConsole(u"  Checking ."_s + url.mid(FSourceUrl.size() - 1), true);
        // std::exchange empties APrimeira, so only the first loop turn uses the answer fetched
        // ahead; later pages go through Fetch.
        const QJsonObject document = ParseAnswer(url, APrimeira ? *std::exchange(APrimeira, {}) : Fetch(url));
        if (const std::optional<QString> erro = ReadErrorMessage(document))
            WriteErrorAndAbort(*erro + CRLF + url, 101);
        TBitbucketFolderPage page = ReadFolderPage(document);
        for (const TBitbucketFolderPage::TFile& file : page.Files)
            ALista.Add(file.Name, std::make_unique<TGitFileInfo>(file.Name, file.Href, file.Size));
        if (!page.Next)
            return;
        url = std::move(*page.Next);
    }
}

// ---------------------------------------------------------------------------------------
// Checkout

bool TArtefatosRepositoryGIT::CheckoutFile(const QString& ADestfolder, QString& AFileName)
{
    WriteConsole(u"Procurando Arq. -> "_s + AFileName, false);
    // The lookup uses the exact name given; no case or path folding happens here.
    const int index = listaPacks.IndexOf(AFileName);
    if (index < 0) {
        WriteConsole(u"  [!NOT FOUND!] "_s, true);
        return false;
    }
    // The cast holds because ExtractFilesNames stores only TGitFileInfo entries.
    const auto* info = static_cast<const TGitFileInfo*>(listaPacks.Objects(index));
    WriteConsole(u"  [found] "_s + AFileName, true);
    // The name is checked before it is joined to ADestfolder.
    CheckSafeFileName(AFileName);
    WriteConsole(u"      (+)"_s + info->href, false);
    DownloadFile(QDir(ADestfolder).filePath(AFileName), info->fileSize, info->href);
    WriteConsole(u" [ OK ]"_s, true);
    return true;
}

void TArtefatosRepositoryGIT::PrefetchFiles(const QStringList& AFileNames)
{
    QStringList plano;
    const QUrl base(ApiBase());
    for (const QString& name : AFileNames) {
        // Names that are not listed are skipped, so CheckoutFile still reports them as not found
        // in their turn.
        const int index = listaPacks.IndexOf(name);
        if (index < 0)
            continue;
        // Addresses the checkout would refuse are left to it, so that it fails in its turn.
        const QString& href = static_cast<const TGitFileInfo*>(listaPacks.Objects(index))->href;
        if (SameServer(QUrl(href), base))
            plano << href;
    }
    // FAntecipada receives the plan now; Fetch later takes each answer by address.
    FAntecipada.Pede(std::move(plano));
}

THttpResposta TArtefatosRepositoryGIT::Fetch(const QString& AURL)
{
    // Toma gets Http() so that it can send a planned batch through the same client and credential.
    if (std::optional<THttpResposta> resposta = FAntecipada.Toma(Http(), AURL))
        return std::move(*resposta);
    return Get(AURL);
}

void TArtefatosRepositoryGIT::DownloadFile(const QString& AOutFileName, qint64 AExpectedSize, const QString& AURL)
{
    const THttpResposta resposta = Fetch(AURL);
    const qint64 LDownloadedSize = resposta.Body.size();
    const auto FileError = [&](const QString& AText) {
        WriteErrorAndAbort(
            u"@%1%2-> FileName: %3%4-> ExpectedSize: %5%6-> ActualSize: %7%8-> URL: %9"_s.arg(AText, CRLF, AOutFileName,
                CRLF, QString::number(AExpectedSize), CRLF, QString::number(LDownloadedSize), CRLF, AURL),
            101);
    };
    // A positive listed size with an empty body is reported first; a file listed with size 0 may
    // arrive empty.
    if (AExpectedSize > 0 && resposta.Body.isEmpty())
        FileError(u"Arquivo chegou vazio!!"_s);
    if (!resposta.Respondeu())
        FileError(DescreveResposta(resposta));
    // Only a body shaped like an object is parsed; an error document in it ends the run with the
    // service's message.
    if (LooksLikeJsonObject(resposta.Body)) {
        const std::optional<QJsonObject> document = ParseJsonObject(resposta.Body);
        if (const std::optional<QString> erro = document ? ReadErrorMessage(*document) : std::nullopt)
            FileError(*erro);
    }
    // Anything but success would otherwise be written as the object's source.
    if (resposta.Status < 200 || resposta.Status > 299)
        FileError(u"HTTP %1"_s.arg(resposta.Status));
    // SemMacros decides from the output path whether GeraCabecalhoScript runs on the written file.
    WriteFileBytes(AOutFileName, resposta.Body);
    if (!SemMacros(AOutFileName, false))
        GeraCabecalhoScript(AOutFileName);
}

TArquivoNoRepositorio TArtefatosRepositoryGIT::Localiza(const QString& AFileName)
{
    if (listaPacks.IndexOf(AFileName) >= 0)
        return {true, AFileName, {}};
    // Before InitRepository, FListado is empty, so the text says the repository was never listed.
    return {false, AFileName, FListado.isEmpty() ? u"(o repositório Git não foi listado)"_s : FListado};
}
