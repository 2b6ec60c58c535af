#include "repositories/UArtefatosRepositoryLocal.h"

#include "catalogue/UArquivosCatalogo.h"
#include "frame/UConsole.h"
#include "frame/UErros.h"
#include "frame/UTexto.h"
#include "repositories/UEnderecoRepositorio.h"
#include "repositories/UHtmlTools.h"
#include "repositories/UHttpClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

QString TArtefatosRepositoryLocal::RootFolder() const
{
    return LeEnderecoRepositorio(fRepoConfig.REPO_INFO).Pasta;
}

void TArtefatosRepositoryLocal::InitRepository()
{
    const QDir root(RootFolder());
    for (const TFolderRef& folder : Folders()) {
        if (folder.Folder.isEmpty())
            continue;
        const QDir dir(root.filePath(folder.Folder));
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
        AFileName = name;
        return false;
    }
    AFileName = listed.Name();
    const QString source = QDir(static_cast<const TPastaLocal*>(listed.Entry())->pasta).filePath(AFileName);
    const QString target = QDir(ADestfolder).filePath(AFileName);
    listaFilesVersao << target;
    RecusaArquivoDeCatalogo(source);
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(source, file.errorString()));
    WriteFileBytes(target, file.readAll());
    if (!SemMacros(AFileName, true))
        GeraCabecalhoScript(target);
    return true;
}
