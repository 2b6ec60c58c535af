// The console entry: one command, one generator, one catalogue session.
#include "frame/UErros.h"
#include "frame/UMainIni.h"
#include "generation/UConsole.h"
#include "generation/UGerador.h"
#include "liquibase/UGeradorLiquibase.h"

using namespace Qt::Literals::StringLiterals;

// A missing or unknown flag matches none of the checks, and the method returns without doing
// anything.
void TGeradorScript::GeraPorCmdLine()
{
    const QStringList& arguments = ProgramArguments();
    // Indexes start at 1: argument(2) is arguments[1]. An index past the end gives an empty
    // string, so missing project, version or folder arguments reach Create empty.
    const auto argument = [&](int AIndex) { return AIndex <= arguments.size() ? arguments[AIndex - 1] : QString(); };
    const QString flag = argument(1);

    if (flag == u"-CRIANOVA"_s)
        throw EBrimlowError(u"CRIANOVA não implementado. TODO Refactor."_s);

    if (flag == u"-CRIACATALOGO"_s) {
        TCatalogueSession session;
        CarregaSessao(session);
        session.CriaCatalogo();
        WriteConsole(u"Catálogo criado: "_s + session.CatalogueFile(), true);
        return;
    }

    if (flag == u"-GETVERSAO"_s) {
        WriteConsole(u"Extraindo Scripts em formato PL-SQL!"_s, true);
        TCatalogueSession session;
        CarregaSessao(session);
        session.LogOn();
        TProjectRepositoryVariables ARepoVariables;
        ARepoVariables.Clear();
        const std::unique_ptr<TGeradorScript> gerador =
            Create(&session, argument(2), argument(3), argument(4), ARepoVariables);
        // The change-log script is written inside DoGeraScript. DoGeraChangeLog adds the two
        // release notes from the same generator, which reads the entries only once.
        gerador->DoGeraScript();
        gerador->DoGeraChangeLog();
        return;
    }

    if (flag == u"-GETVERSAO_LB"_s) {
        WriteConsole(u"Extraindo Scripts em formato Liquibase!"_s, true);
        TCatalogueSession session;
        CarregaSessao(session);
        session.LogOn();
        TProjectRepositoryVariables ARepoVariables;
        ARepoVariables.Clear();
        // Only this command reads a fifth argument, which becomes the repository's BranchName.
        if (arguments.size() >= 5)
            ARepoVariables.BranchName = argument(5);
        const std::unique_ptr<TGeradorScript> gerador =
            Create<TGeradorLiquibase>(&session, argument(2), argument(3), argument(4), ARepoVariables);
        // Only the script is generated here; no release notes are written.
        gerador->DoGeraScript();
    }
}
