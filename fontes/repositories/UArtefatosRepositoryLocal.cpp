/*
 * Serves repository files from a folder on the same machine, named by REPO_INFO. InitRepository
 * must run first: it fixes the byte limit and fills each folder's list with the names found on
 * disk, each tied to that folder's absolute path. Localiza, CheckoutFile and LeSemBaixar then look
 * names up in those lists and read the bytes through LeArquivo. Until InitRepository has run,
 * FLimite stays 0, so any file holding even one byte is refused.
 */
#include "repositories/UArtefatosRepositoryLocal.h"

#include "catalogue/UArquivosCatalogo.h"
#include "frame/UConsole.h"
#include "frame/UErros.h"
#include "frame/UTexto.h"
#include "repositories/UConfiguracaoHttp.h"
#include "repositories/UEnderecoRepositorio.h"
#include "repositories/UHttpClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

QString TArtefatosRepositoryLocal::RootFolder() const
{
    // REPO_INFO is parsed again on every call, so a change to fRepoConfig shows at once.
    return LeEnderecoRepositorio(fRepoConfig.REPO_INFO).Pasta;
}

void TArtefatosRepositoryLocal::InitRepository()
{
    // The check comes before anything is listed, so a bad location leaves every list empty.
    if (RootFolder().isEmpty())
        throw EFileError(u"O repositório local [%1] não nomeia uma pasta."_s.arg(fRepoConfig.REPO_INFO.trimmed()));
    // LeArquivo reads no more than this, so a copy can never be larger than a download would be.
    FLimite = LeLimitesHttp().MaxBytes;
    const QDir root(RootFolder());
    for (const TFolderRef& folder : Folders()) {
        // An empty folder name would make root.filePath name the root itself, so it is skipped.
        if (folder.Folder.isEmpty())
            continue;
        const QDir dir(root.filePath(folder.Folder));
        // Only files are listed, hidden ones included, sorted by name; a folder that does not
        // exist yields an empty list.
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : names)
            folder.Lista.Add(name, std::make_unique<TPastaLocal>(dir.absolutePath()));
    }
}

bool TArtefatosRepositoryLocal::CheckoutFile(const QString& ADestfolder, QString& AFileName)
{
    WriteConsole(QStringLiteral("Baixando arquivo @ ") + AFileName, true);
    const QString name = CleanFileName(AFileName);
    CheckSafeFileName(name);
    const TListed listed = ProcuraArquivo(name);
    if (!listed) {
        WriteConsole(QStringLiteral("Arquivo [%1] não encontrado em %2").arg(name, RootFolder()), true);
        // Even when the name is not found, the caller gets back the cleaned name.
        AFileName = name;
        return false;
    }
    // The name comes back spelled as the list has it, which may differ from what was asked for.
    AFileName = listed.Name();
    const QString source = QDir(static_cast<const TPastaLocal*>(listed.Entry())->pasta).filePath(AFileName);
    const QString target = QDir(ADestfolder).filePath(AFileName);
    // The target is recorded before the copy, so it is on the list even if reading or writing
    // below throws.
    listaFilesVersao << target;
    RecusaArquivoDeCatalogo(source);
    WriteFileBytes(target, LeArquivo(source));
    // Only files that take macros get the script header.
    if (!SemMacros(AFileName, true))
        GeraCabecalhoScript(target);
    return true;
}

QByteArray TArtefatosRepositoryLocal::LeArquivo(const QString& AArquivo) const
{
    // A link may lead anywhere, and a device or a FIFO never ends: only a regular file whose
    // real path lies inside the repository's real folder is read, and no more of it than a
    // download may bring.
    const QString raiz = QFileInfo(RootFolder()).canonicalFilePath();
    const QFileInfo real(QFileInfo(AArquivo).canonicalFilePath());
    // The trailing slash stops a sibling from passing the prefix test: with root "/srv/fontes",
    // "/srv/fontes2/a" does not start with "/srv/fontes/".
    const QString dentro = raiz.endsWith(u'/') ? raiz : raiz + u'/';
    if (raiz.isEmpty() || !real.filePath().startsWith(dentro) || !real.isFile())
        throw EFileError(
            u"Arquivo recusado: [%1] não é um arquivo comum dentro do repositório %2; nada foi copiado."_s.arg(
                AArquivo, RootFolder()));
    QFile file(real.filePath());
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(u"Não foi possível ler o arquivo %1: %2"_s.arg(AArquivo, file.errorString()));
    // Reading one byte past the limit shows an overflow without reading the whole file: with a
    // limit of 100, a file of 101 bytes is refused and one of 100 passes.
    QByteArray bytes = file.read(FLimite + 1);
    if (bytes.size() > FLimite)
        throw EFileError(u"Arquivo grande demais: [%1] passou do limite de %2 bytes (HTTP/MaxBytes)."_s.arg(
            AArquivo, QString::number(FLimite)));
    return bytes;
}

TArquivoNoRepositorio TArtefatosRepositoryLocal::Localiza(const QString& AFileName)
{
    const QString name = CleanFileName(AFileName);
    if (const TListed listed = ProcuraArquivo(name))
        return {true, listed.Name(), static_cast<const TPastaLocal*>(listed.Entry())->pasta};
    // When the name is not found, the location is replaced by a description of where the search
    // went.
    return {false, name, QStringLiteral("em %1 (pastas %2)").arg(RootFolder(), NomesDasPastas())};
}

std::optional<QByteArray> TArtefatosRepositoryLocal::LeSemBaixar(const TArquivoNoRepositorio& AArquivo) const
{
    if (!AArquivo.Encontrado)
        return std::nullopt;
    // A found file still goes through every check in LeArquivo.
    return LeArquivo(QDir(AArquivo.Onde).filePath(AArquivo.Nome));
}
