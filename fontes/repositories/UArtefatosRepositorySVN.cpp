#include "repositories/UArtefatosRepositorySVN.h"

#include "frame/UMainIni.h"
#include "generation/UConsole.h"
#include "repositories/UHtmlTools.h"
#include "repositories/UHttpClient.h"

#include <QBuffer>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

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
                                                 const TProjectRepositoryConfig& ARepoConfig,
                                                 const TProjectRepositoryVariables& ARepoVariables)
    : TArtefatosRepository(ACIDPROJ, ACIDVERS, ARepoConfig, ARepoVariables), FHttp(NovoClienteHttp())
{
}

TArtefatosRepositorySVN::~TArtefatosRepositorySVN() = default;

void TArtefatosRepositorySVN::InitRepository()
{
    const QString pathTrunk = IncludeURLDelimiter(fRepoConfig.REPO_INFO);
    for (const TFolderRef& folder : Folders())
        LoadInfo(IncludeURLDelimiter(pathTrunk + folder.Folder), folder.Lista);
}

void TArtefatosRepositorySVN::LoadInfo(const QString& AUrl, TFolderList& ALista)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (!GetInetFileStream(*FHttp, AUrl, buffer))
        return;
    QStringDecoder decoder(OutputCodePage().toLatin1().constData());
    for (const QString& target : ListingTargets(decoder.decode(buffer.data())))
        ALista.Add(target, std::make_unique<TUrl>(AUrl));
}

bool TArtefatosRepositorySVN::CheckoutFile(const QString& ADestfolder, QString& AFileName)
{
    WriteConsole(u"Baixando arquivo @ "_s + AFileName, true);
    const QString destino = ADestfolder.endsWith(u'/') ? ADestfolder : ADestfolder + u'/';
    const QString nome = CleanFileName(AFileName);
    CheckSafeFileName(nome);

    QString fileURL;
    if (const TListed listed = ProcuraArquivo(nome)) {
        AFileName = listed.Name();
        fileURL = static_cast<const TUrl*>(listed.Entry())->url;
    } else {
        AFileName = nome;
        fileURL = IncludeURLDelimiter(fRepoConfig.REPO_INFO);
    }
    fileURL += AFileName;
    // The path written, so that a cancelled run deletes exactly what it wrote.
    const QString arquivo = destino + AFileName;
    listaFilesVersao << arquivo;

    const bool baixou = GetInetFile(*FHttp, fileURL, arquivo, listaFilesVersao);
    if (baixou && !SemMacros(nome, true))
        GeraCabecalhoScript(arquivo);
    return baixou;
}
