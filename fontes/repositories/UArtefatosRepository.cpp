/*
 * Implements the shared parts of the source repositories: case-insensitive folder lists, file name
 * cleaning and checks, lookup of a name across the seven listings, and file macro substitution. A
 * repository is built by the factory, which reads the location row from the catalogue with
 * BuscaConfig and then chooses the Git-protocol, Git, local or SVN kind in that order. Create
 * initialises it on request, and TRelease closes it before deleting it. ComMacros stores the
 * caller's date source in FCriado just before expanding, so the "%_FILE_DATE_%" macro reads the
 * moment of the file being processed; DataDoArquivo caches the formatted text per second.
 */
#include "repositories/UArtefatosRepository.h"

#include "catalogue/UCatalogo.h"
#include "catalogue/UColunas.h"
#include "frame/UData.h"
#include "frame/UErros.h"
#include "frame/UMainIni.h"
#include "frame/UTexto.h"
#include "repositories/UArtefatosRepositoryGIT.h"
#include "repositories/UArtefatosRepositoryGitRemoto.h"
#include "repositories/UArtefatosRepositoryLocal.h"
#include "repositories/UArtefatosRepositorySVN.h"
#include "repositories/UEnderecoRepositorio.h"
#include "repositories/UGit2.h"
#include "repositories/UHttpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

TProjectRepositoryVariables emptyRepoVar;

bool TProjectRepositoryConfig::IsLocal() const
{
    return LeEnderecoRepositorio(REPO_INFO).Tipo == TTipoEndereco::Local;
}

TProjectRepositoryVariables TProjectRepositoryVariables::Clear()
{
    *this = TProjectRepositoryVariables();
    return *this;
}

// ---------------------------------------------------------------------------------------

void TFolderList::Add(const QString& AName, std::unique_ptr<TRepoEntry> AEntry)
{
    // Lookups stop at the first item of a name.
    FIndex.insert(AName.toCaseFolded(), FIndex.value(AName.toCaseFolded(), Count()));
    // The index entry is inserted before the push, so the Count() read there is this item's own
    // position. Adding "Pkg.pck" and then "PKG.PCK" maps both to 0, and the second one is
    // reachable only through Strings and Objects.
    FItems.push_back({AName, std::move(AEntry)});
}

int TFolderList::IndexOf(const QString& AName) const
{
    return FIndex.value(AName.toCaseFolded(), -1);
}

void TFolderList::Sort()
{
    // A stable sort keeps names that differ only in case in the order they were added, so the
    // first-added duplicate is still the one IndexOf finds.
    std::stable_sort(FItems.begin(), FItems.end(),
        [](const TItem& A, const TItem& B) { return QString::compare(A.Name, B.Name, Qt::CaseInsensitive) < 0; });
    // Sorting moves the items, so the old positions in FIndex are stale until the index is
    // rebuilt.
    Reindex();
}

void TFolderList::Clear()
{
    FItems.clear();
    FIndex.clear();
}

void TFolderList::Reindex()
{
    FIndex.clear();
    // The loop walks backwards so that each insert overwrites a later duplicate; the lowest index
    // wins, as in Add.
    for (int i = Count() - 1; i >= 0; --i)
        FIndex.insert(FItems[static_cast<size_t>(i)].Name.toCaseFolded(), i);
}

// ---------------------------------------------------------------------------------------

QString CleanFileName(const QString& AFileName)
{
    QString name = AFileName;
    // Removes every "@" and ";" wherever it appears, not only at the ends: "@pkg.pck;" becomes
    // "pkg.pck".
    name.remove(QLatin1Char('@')).remove(QLatin1Char(';'));
    // Trims blanks and control characters, as the catalogue texts may carry either.
    qsizetype first = 0;
    qsizetype last = name.size();
    // The test `<= ' '` covers the space and U+0000 to U+001F. For example, " \tX.sql\r\n" gives
    // "X.sql".
    while (first < last && name[first].unicode() <= ' ')
        ++first;
    while (last > first && name[last - 1].unicode() <= ' ')
        --last;
    return name.mid(first, last - first);
}

bool IsSafeFileName(const QString& AFileName)
{
    // ".." is refused anywhere in the name, so "a..b.sql" fails too. A colon as the second
    // character ("C:x") is refused as a drive prefix.
    return !(AFileName.isEmpty() || AFileName == QLatin1String(".") || AFileName.contains(QLatin1String(".."))
        || AFileName.contains(QLatin1Char('/')) || AFileName.contains(QLatin1Char('\\')) || AFileName.contains(QChar(0))
        || (AFileName.size() > 1 && AFileName[1] == QLatin1Char(':')));
}

void CheckSafeFileName(const QString& AFileName)
{
    if (!IsSafeFileName(AFileName))
        throw EFileError(QStringLiteral("Nome de arquivo recusado: [%1] sairia da pasta de saída.").arg(AFileName));
}

// ---------------------------------------------------------------------------------------

TArtefatosRepository::TArtefatosRepository(const QString& ACIDPROJ, const QString& ACIDVERS,
    const TProjectRepositoryConfig& ARepoConfig, const TProjectRepositoryVariables& ARepoVariables)
    : fCIDPROJ(ACIDPROJ)
    , fCIDVERS(ACIDVERS)
    , fRepoConfig(ARepoConfig)
    , fRepoVariables(ARepoVariables)
{
    // The file macros, in the order they are replaced in; their values are SQL literals.
    FMacrosArquivo.Define(QStringLiteral("%_FILE_REVISION_%"), [] { return SqlLiteral(QStringLiteral("v1.0")); });
    FMacrosArquivo.Define(QStringLiteral("%_VERSAO_%"), [this] { return SqlLiteral(fCIDVERS); });
    // The lambda calls FCriado when the macro is expanded, so ComMacros must set FCriado before
    // every expansion.
    FMacrosArquivo.Define(QStringLiteral("%_FILE_DATE_%"), [this] { return SqlLiteral(DataDoArquivo(FCriado())); });
}

void TArtefatosRepository::TRelease::operator()(TArtefatosRepository* ARepository) const
{
    ARepository->CloseRepository();
    delete ARepository;
}

std::vector<TArtefatosRepository::TFolderRef> TArtefatosRepository::Folders()
{
    // Each pair holds references into this object's members and is valid only while the repository
    // lives.
    return {{fRepoConfig.PACKS, listaPacks}, {fRepoConfig.PROCS, listaProcs}, {fRepoConfig.TRIGS, listaTriggers},
        {fRepoConfig.VIEWS, listaViews}, {fRepoConfig.VIEWSMODELOS, listaViewsModelos},
        {fRepoConfig.SCRIPTS, listaScripts}, {fRepoConfig.JAVA, listaJava}};
}

TArtefatosRepository::TListed TArtefatosRepository::ProcuraArquivo(const QString& AName) const
{
    // The extension keeps its dot and is upper-cased: "x.Pck" gives ".PCK". A name without a dot
    // gets an empty extension, so only the full search runs.
    const QString ext
        = AName.contains(QLatin1Char('.')) ? AName.mid(AName.lastIndexOf(QLatin1Char('.'))).toUpper() : QString();
    std::vector<const TFolderList*> byExtension;
    if (ext == QLatin1String(".PCK"))
        byExtension = {&listaPacks};
    else if (ext == QLatin1String(".PRC"))
        byExtension = {&listaProcs};
    else if (ext == QLatin1String(".TRG"))
        byExtension = {&listaTriggers};
    else if (ext == QLatin1String(".SQL") || ext == QLatin1String(".PDC"))
        byExtension = {&listaViews, &listaViewsModelos};
    else if (ext == QLatin1String(".JAR") || ext == QLatin1String(".CLASS"))
        byExtension = {&listaJava};
    const std::vector<const TFolderList*> all
        = {&listaScripts, &listaPacks, &listaProcs, &listaTriggers, &listaViews, &listaViewsModelos, &listaJava};
    // The lists chosen by extension come first. "X.prc", listed in both the scripts and the procs,
    // resolves to the procs. An unknown extension starts with the scripts.
    for (const std::vector<const TFolderList*>* lists : {&std::as_const(byExtension), &all})
        for (const TFolderList* lista : *lists)
            if (const int index = lista->IndexOf(AName); index >= 0)
                return {lista, index};
    // The empty result has a null list, so it tests false.
    return {};
}

QString TArtefatosRepository::NomesDasPastas() const
{
    // Folders with an empty name still appear as empty entries between the commas.
    return QStringList({fRepoConfig.PACKS, fRepoConfig.PROCS, fRepoConfig.TRIGS, fRepoConfig.VIEWS,
                           fRepoConfig.VIEWSMODELOS, fRepoConfig.SCRIPTS, fRepoConfig.JAVA})
        .join(QLatin1String(", "));
}

bool TArtefatosRepository::SemMacros(const QString& AFileName, bool AIncludePdc)
{
    // The suffix is taken after the last dot ("a.b.jar" gives "JAR"); a name without a dot is
    // never exempt.
    const QString ext = QFileInfo(AFileName).suffix().toUpper();
    return ext == QLatin1String("JAR") || ext == QLatin1String("CLASS") || (AIncludePdc && ext == QLatin1String("PDC"));
}

void TArtefatosRepository::GeraCabecalhoScript(const QString& ANomeDoArquivo) const
{
    QFile file(ANomeDoArquivo);
    // A missing file is not an error: there is simply nothing to substitute.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(ANomeDoArquivo, file.errorString()));
    const QByteArray original = file.readAll();
    file.close();

    const QFileInfo info(ANomeDoArquivo);
    // When the file system gives no creation time, the last modification time is used instead.
    const QByteArray bytes
        = ComMacros(original, [&info] { return info.birthTime().isValid() ? info.birthTime() : info.lastModified(); });
    // The file is written only when a macro changed it, so files without macros are left untouched
    // on disk.
    if (bytes != original)
        WriteFileBytes(ANomeDoArquivo, bytes);
}

const QString& TArtefatosRepository::DataDoArquivo(const QDateTime& ACriado) const
{
    // The text shows the date and the time to the second as the moment's own zone gives them,
    // and the files of a run mostly share theirs. Those two fields are compared as they are
    // kept: converting a local time to compare it reads the zone file again.
    const QDate dia = ACriado.date();
    const QTime hora = ACriado.time();
    // Milliseconds are dropped: 10:15:30.200 and 10:15:30.900 share one text, while 10:15:31
    // formats again. An invalid time is compared as it is.
    const QTime segundo = hora.isValid() ? QTime(hora.hour(), hora.minute(), hora.second()) : hora;
    if (FTextoDaData.isNull() || dia != FDiaDoArquivo || segundo != FSegundoDoArquivo) {
        FDiaDoArquivo = dia;
        FSegundoDoArquivo = segundo;
        FTextoDaData = FormataDataHora(ACriado);
    }
    // The reference is to the cache, so it holds the text only until the next call.
    return FTextoDaData;
}

QByteArray TArtefatosRepository::ComMacros(const QByteArray& ABytes, const std::function<QDateTime()>& ACriado) const
{
    // The date is read only for a text that holds its macro: reading the clock or a file's
    // times costs more than the rest.
    FCriado = ACriado;
    // A UTF-16 BOM in either byte order sends the text through full decoding, even when it has no
    // '%'.
    if (ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF")) {
        // UTF-16 is decoded and encoded again whole: the round trip keeps every code unit.
        const auto encoding = ABytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        // The decoder drops the BOM it reads, and WriteBom puts it back so the output keeps its
        // byte order mark.
        QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
        return encoder.encode(FMacrosArquivo.Expande(QStringDecoder(encoding).decode(ABytes)));
    }
    // Single-byte or UTF-8 bytes without a '%' cannot hold a macro, so they are returned as they
    // are and the code page is never read.
    if (!ABytes.contains('%'))
        return ABytes;
    if (FCodificacao.isEmpty())
        FCodificacao = OutputCodePage();
    // A UTF-8 BOM forces UTF-8 whatever the configured output code page is.
    return FMacrosArquivo.ExpandeBytes(
        ABytes, CodePageFor(ABytes.startsWith("\xEF\xBB\xBF") ? QStringLiteral("UTF-8") : FCodificacao));
}

// ---------------------------------------------------------------------------------------

TProjectRepositoryConfig TArtefatosRepositoryFactory::BuscaConfig(
    TCatalogueSession& ASession, const QString& ACIDPROJ, const QString& ACIDVERS)
{
    TCatalogueQuery query(ASession, QStringLiteral("ODSBuscaURLs"), ASession.Dialect().ODSBuscaURLs);
    query.SetVariable(QStringLiteral("CIDPROJ"), ACIDPROJ);
    query.SetVariable(QStringLiteral("CIDVERS"), ACIDVERS);
    query.Open();
    TProjectRepositoryConfig config;
    // Without a row every field stays empty and isGIT stays false.
    if (query.Eof())
        return config;
    config.REPO_INFO = query.FieldAsString(Coluna::REPO_INFO);
    config.PACKS = query.FieldAsString(Coluna::PACKS);
    config.PROCS = query.FieldAsString(Coluna::PROCS);
    config.TRIGS = query.FieldAsString(Coluna::TRIGS);
    config.VIEWS = query.FieldAsString(Coluna::VIEWS);
    config.VIEWSMODELOS = query.FieldAsString(Coluna::VIEWSMODELOS);
    config.SCRIPTS = query.FieldAsString(Coluna::SCRIPTS);
    config.JAVA = query.FieldAsString(Coluna::JAVA);
    // isGIT is derived from the address type and is not read from the catalogue.
    config.isGIT = LeEnderecoRepositorio(config.REPO_INFO).Tipo == TTipoEndereco::Git;
    return config;
}

TRepositoryPtr TArtefatosRepositoryFactory::GetRepository(TCatalogueSession& ASession, const QString& ACIDPROJ,
    const QString& ACIDVERS, const TProjectRepositoryVariables& ARepoVariables, bool AInitRepository)
{
    return GetRepository(
        BuscaConfig(ASession, ACIDPROJ, ACIDVERS), ACIDPROJ, ACIDVERS, ARepoVariables, AInitRepository);
}

TRepositoryPtr TArtefatosRepositoryFactory::GetRepository(const TProjectRepositoryConfig& AConfig,
    const QString& ACIDPROJ, const QString& ACIDVERS, const TProjectRepositoryVariables& ARepoVariables,
    bool AInitRepository)
{
    // The order of the tests matters: Git's own protocol is checked before plain Git. Any location
    // that is neither Git nor local is treated as SVN.
    if (ViaProtocoloGit(AConfig))
        return TArtefatosRepository::Create<TArtefatosRepositoryGitRemoto>(
            ACIDPROJ, ACIDVERS, AConfig, ARepoVariables, AInitRepository);
    if (AConfig.isGIT)
        return TArtefatosRepository::Create<TArtefatosRepositoryGIT>(
            ACIDPROJ, ACIDVERS, AConfig, ARepoVariables, AInitRepository);
    if (AConfig.IsLocal())
        return TArtefatosRepository::Create<TArtefatosRepositoryLocal>(
            ACIDPROJ, ACIDVERS, AConfig, ARepoVariables, AInitRepository);
    return TArtefatosRepository::Create<TArtefatosRepositorySVN>(
        ACIDPROJ, ACIDVERS, AConfig, ARepoVariables, AInitRepository);
}

std::jthread TArtefatosRepositoryFactory::PreparaRede(const TProjectRepositoryConfig& AConfig)
{
    // A default jthread is not joinable, so destroying it does nothing.
    if (AConfig.REPO_INFO.isEmpty() || AConfig.IsLocal())
        return {};
    // The config is captured by value because the thread can outlive the caller's reference.
    return std::jthread([AConfig] {
        // Whatever fails here fails again, and is reported, where it is first needed.
        try {
            // libgit2 is loaded only for Git's own protocol, while the HTTP setup runs for every
            // remote location.
            if (ViaProtocoloGit(AConfig))
                Git2();
            PreparaHttp();
        } catch (...) {
        }
    });
}

QString GitTemplate()
{
    // The template is JSON text with keys GIT, project, repository, path and branch, its lines
    // separated by CR LF, and path left empty.
    return QStringLiteral("{\"GIT\": \"ERP - Tessmar (develop)\", \r\n"
                          " \"project\": \"tessmar-desktop-oracle\", \r\n"
                          " \"repository\": \"halvorn\", \r\n"
                          " \"path\": \"\", \r\n"
                          " \"branch\": \"develop\" \r\n"
                          "}");
}
