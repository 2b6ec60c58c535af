/*
 * Lists the program's files and guards an output folder against them. TPastaDeSaida resolves the
 * folder once and refuses it at once if a program file already lies there. It also remembers the
 * names of those that would lie there, and ConfereNome checks each file name against them before
 * it is written.
 */
#include "frame/UArquivosDoPrograma.h"

#include "frame/UAmbiente.h"
#include "frame/UErros.h"
#include "frame/UMainIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

QStringList ArquivosDoPrograma(const QStringList& AOutros)
{
    // The executable is listed twice: as the running file path, and as the executable folder
    // (which tests may replace) names it.
    QStringList arquivos {
        QCoreApplication::applicationFilePath(), QDir(ExecutableFolder()).filePath(ExecutableFileName())};
    arquivos << WindowModuleCandidates(ExecutableFolder()) << SettingsCandidates() << DefaultsCandidates() << AOutros;
    return arquivos;
}

TPastaDeSaida::TPastaDeSaida(const QString& APasta, const QStringList& AOutros)
{
    const QString pasta = QFileInfo(APasta).canonicalFilePath();
    // A folder that does not exist gives an empty canonical path. Then nothing is protected, and
    // ConfereNome lets every name through.
    if (pasta.isEmpty())
        return;
    for (const QString& arquivo : ArquivosDoPrograma(AOutros)) {
        if (arquivo.isEmpty())
            continue;
        // A link standing for one of the files counts where the file itself lies, and where
        // the link lies.
        const QFileInfo info(arquivo);
        const QString real = info.canonicalFilePath();
        for (const QFileInfo& lugar : {info, QFileInfo(real)}) {
            // Comparing the canonical form of each location's parent with the canonical output
            // folder makes links and ".." paths to the same folder match.
            if (lugar.filePath().isEmpty() || QFileInfo(lugar.absolutePath()).canonicalFilePath() != pasta)
                continue;
            if (lugar.exists())
                throw EFileError(u"A pasta de saída %1 guarda o arquivo %2 do programa; escolha outra pasta."_s.arg(
                    APasta, lugar.absoluteFilePath()));
            // Keyed by case-folded name, so a name differing only in case, such as ABC.so against
            // abc.so, still matches.
            FProtegidos.insert(lugar.fileName().toCaseFolded(), lugar.absoluteFilePath());
        }
    }
}

void TPastaDeSaida::ConfereNome(const QString& AName) const
{
    const auto protegido = FProtegidos.constFind(AName.toCaseFolded());
    if (protegido != FProtegidos.cend())
        throw EFileError(u"O arquivo [%1] tomaria o lugar do arquivo %2 do programa; nada foi escrito."_s.arg(
            AName, protegido.value()));
}
