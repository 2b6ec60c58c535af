/*
 * Runs the pre-release check of a version from the command line. It parses the project, version,
 * optional branch and the --tsv flag, logs on to the catalogue, hands the check to VerificaVersao,
 * writes one finding per line to standard output, and returns C_STATUS_ACHADOS when anything is
 * found.
 */
#include "console/UComandoVerificaVersao.h"

#include "catalogue/UCatalogo.h"
#include "frame/UConsole.h"
#include "frame/UErros.h"
#include "liquibase/UVerificaVersao.h"
#include "repositories/UArtefatosRepository.h"

using namespace Qt::Literals::StringLiterals;

int TComandoVerificaVersao::Executa(const QStringList& AArgumentos)
{
    // Element 0 is the flag itself and is dropped.
    QStringList argumentos = AArgumentos.mid(1);
    // --tsv is removed wherever it appears, so the count check below sees only positional
    // arguments.
    const bool tsv = argumentos.removeAll(u"--tsv"_s) > 0;
    if (argumentos.size() < 2 || argumentos.size() > 3 || argumentos[0].trimmed().isEmpty()
        || argumentos[1].trimmed().isEmpty())
        throw EBrimlowError(u"Uso: -VERIFICAVERSAO <projeto> <versão> [<branch>] [--tsv]"_s);
    TCatalogueSession session;
    LogaSessao(session);
    TProjectRepositoryVariables variaveis;
    variaveis.BranchName = argumentos.value(2);
    QList<TAchado> achados;
    // A branch left out becomes an empty BranchName through value(2).
    try {
        achados = VerificaVersao(session, argumentos[0], argumentos[1], variaveis);
    } catch (const EConsoleExit&) {
        // A repository's fatal failure, its message already written: the check stopped.
        return 1;
    }
    QByteArray saida;
    for (const TAchado& achado : std::as_const(achados))
        saida += ((tsv ? LinhaAchadoTsv(achado) : LinhaAchado(achado)) + u'\n').toUtf8();
    WriteStdout(saida);
    // The summary goes only with plain output, so TSV output stays machine-readable.
    if (!tsv)
        WriteConsole(achados.isEmpty()
                ? u"Verificação de %1 %2: nada encontrado."_s.arg(argumentos[0], argumentos[1])
                : u"Verificação de %1 %2: %3 achado(s)."_s.arg(argumentos[0], argumentos[1]).arg(achados.size()),
            true);
    return achados.isEmpty() ? 0 : C_STATUS_ACHADOS;
}
