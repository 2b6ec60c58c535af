/*
 * Dispatches command-line flags to console command objects and turns their outcome into exit
 * statuses. The Comandos table is the single source for both dispatch (ComandoDaFlag) and help
 * (ComandosDocumentados). GeraPorCmdLine looks up the first argument, runs the matching command,
 * and maps EConsoleExit, EBrimlowError and std::exception to a status and a standard-error line.
 * Commands that need the catalogue build their own session and log on through LogaSessao; the two
 * generation commands share GeraVersao.
 */
#include "console/UComandos.h"

#include "catalogue/UCatalogo.h"
#include "catalogue/UConexaoPostgres.h"
#include "catalogue/UCopiaCatalogo.h"
#include "console/UComandoVerificaVersao.h"
#include "console/UComandosCsv.h"
#include "console/UComandosVersoes.h"
#include "frame/UConsole.h"
#include "frame/UErros.h"
#include "frame/UVersao.h"
#include "generation/UGerador.h"
#include "liquibase/UGeradorLiquibase.h"

#include <QDir>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Without a folder the output would land wherever an empty path leads: the usage line on
// standard error and status 1 instead.
bool FaltaPasta(const QStringList& AArgumentos, const char* AUso)
{
    // Index 3 is the folder: 0 is the flag, 1 the project and 2 the version.
    if (!Argumento(AArgumentos, 3).trimmed().isEmpty())
        return false;
    WriteStderr(QByteArray("Uso: ") + AUso + '\n');
    return true;
}

class TComandoCriaNova : public TComandoConsole {
public:
    int Executa(const QStringList&) override { throw EBrimlowError(u"CRIANOVA não implementado. TODO Refactor."_s); }
};

class TComandoCriaCatalogo : public TComandoConsole {
public:
    int Executa(const QStringList&) override
    {
        TCatalogueSession session;
        // The session is loaded from settings but not logged on; CriaCatalogo works on the file it
        // names.
        CarregaSessao(session);
        session.CriaCatalogo();
        WriteConsole(u"Catálogo criado: "_s + session.CatalogueFile(), true);
        return 0;
    }
};

// Copies the catalogue of the settings into the empty catalogue the argument names (a file
// path or a PostgreSQL URI; its password comes from the client library's own sources).
class TComandoCopiaCatalogo : public TComandoConsole {
public:
    int Executa(const QStringList& AArgumentos) override
    {
        // Only the first argument after the flag is read; extra ones are ignored.
        const QString destino = Argumento(AArgumentos, 1).trimmed();
        if (destino.isEmpty())
            throw ECatalogueError(u"Informe o catálogo de destino: -COPIACATALOGO <arquivo ou URI>."_s);
        TCatalogueSession origem;
        // The source is opened read-only, so the copy cannot change it.
        LogaSessao(origem, true);
        TCatalogueSession copia;
        // A file named on the command line lies where the command runs.
        copia.LogonDatabase = EhUriPostgres(destino) ? destino : QDir::current().absoluteFilePath(destino);
        AbreDestinoCopia(copia);
        for (const TTabelaCopiada& tabela : CopiaCatalogo(origem, copia))
            WriteConsole(u"%1: %2 linhas"_s.arg(tabela.Tabela).arg(tabela.Linhas), true);
        // The file really written: the name given may have gained its extension.
        WriteConsole(
            u"Catálogo copiado para "_s + (EhUriPostgres(destino) ? copia.NomeCatalogo() : copia.CatalogueFile()),
            true);
        return 0;
    }
};

// Builds a generator of class T for the project, version and folder of the arguments, with its
// own logged-on session, and runs AGera on it; status 1 with the usage line without a folder.
template <class T, class TGera>
int GeraVersao(
    const QStringList& AArgumentos, const char* AUso, const QString& AAviso, const QString& ABranch, TGera&& AGera)
{
    // The folder check runs before any logon, so a missing folder costs no catalogue access.
    if (FaltaPasta(AArgumentos, AUso))
        return 1;
    WriteConsole(AAviso, true);
    TCatalogueSession session;
    LogaSessao(session, true);
    TProjectRepositoryVariables ARepoVariables;
    // The variables are cleared before the branch is set, so only BranchName carries a value.
    ARepoVariables.Clear();
    ARepoVariables.BranchName = ABranch;
    // The generator gets a pointer to this stack session, which lives only until GeraVersao
    // returns.
    const std::unique_ptr<T> gerador = T::Create(
        &session, Argumento(AArgumentos, 1), Argumento(AArgumentos, 2), Argumento(AArgumentos, 3), ARepoVariables);
    AGera(*gerador);
    return 0;
}

class TComandoGetVersao : public TComandoConsole {
public:
    int Executa(const QStringList& AArgumentos) override
    {
        // Any fifth argument is ignored: the branch stays empty.
        return GeraVersao<TGeradorScript>(AArgumentos, "-GETVERSAO <projeto> <versão> <pasta>",
            u"Extraindo Scripts em formato PL-SQL!"_s, {}, [](TGeradorScript& AGerador) {
                AGerador.DoGeraScript();
                AGerador.DoGeraChangeLog();
            });
    }
};

class TComandoGetVersaoLB : public TComandoConsole {
public:
    int Executa(const QStringList& AArgumentos) override
    {
        // Index 4 is the optional branch; Argumento returns an empty string when it is absent.
        return GeraVersao<TGeradorLiquibase>(AArgumentos, "-GETVERSAO_LB <projeto> <versão> <pasta> [<branch>]",
            u"Extraindo Scripts em formato Liquibase!"_s, Argumento(AArgumentos, 4),
            [](TGeradorLiquibase& AGerador) { AGerador.DoGeraScript(); });
    }
};

// Lists the commands the table documents and the exit statuses.
class TComandoAjuda : public TComandoConsole {
public:
    int Executa(const QStringList&) override;
};

class TComandoVersao : public TComandoConsole {
public:
    int Executa(const QStringList&) override
    {
        WriteConsole(u"Brimlow "_s + QLatin1StringView(BrimlowVersion), true);
        return 0;
    }
};

template <class T> std::unique_ptr<TComandoConsole> Novo()
{
    // Each table row stores this factory, so every lookup builds a fresh command object.
    return std::make_unique<T>();
}

// One row per flag: the command it runs and, for the help, its usage and effect. A row with no
// usage (a second spelling, a command not offered) is left out of the help.
struct TLinhaComando {
    QString Flag;
    QString Uso;
    QString Efeito;
    std::function<std::unique_ptr<TComandoConsole>()> Novo;
};

// Lookup is an exact, case-sensitive match, and the first matching row wins. The help lists the
// documented rows in this order.
const TLinhaComando Comandos[] = {
    {u"-CRIANOVA"_s, {}, {}, Novo<TComandoCriaNova>},
    {u"-CRIACATALOGO"_s, u"-CRIACATALOGO"_s,
        u"creates the catalogue the settings file names (refuses an existing file)"_s, Novo<TComandoCriaCatalogo>},
    {u"-COPIACATALOGO"_s, u"-COPIACATALOGO <destination>"_s,
        u"copies every row of the catalogue into the empty catalogue the destination names (a file or a "
        "postgresql:// URI) and prints each table's row count"_s,
        Novo<TComandoCopiaCatalogo>},
    {u"-EXPORTACATALOGO"_s, u"-EXPORTACATALOGO <folder>"_s,
        u"writes every project, version, location, script and change-log entry into <TABLE>.csv files, one per "
        "table, and prints each table's row count"_s,
        Novo<TComandoExportaCatalogo>},
    {u"-IMPORTACATALOGO"_s, u"-IMPORTACATALOGO <folder> [<date format>]"_s,
        u"loads such files (as an Oracle client exports them; dates ISO or in the Oracle format given) into the "
        "empty catalogue in one transaction, and prints each table's row count"_s,
        Novo<TComandoImportaCatalogo>},
    {u"-GETVERSAO"_s, u"-GETVERSAO <project> <version> <folder>"_s,
        u"the deployment script Script_<version>.pdc with its user-script and object files, the change-log "
        "script and the release notes"_s,
        Novo<TComandoGetVersao>},
    {u"-GETVERSAO_LB"_s, u"-GETVERSAO_LB <project> <version> <folder> [<branch>]"_s,
        u"the Liquibase changelog Script_<version>.xml and its SQL files"_s, Novo<TComandoGetVersaoLB>},
    {u"-NOVAVERSAO"_s, u"-NOVAVERSAO <project> <version> [<required version>]"_s,
        u"creates the version with its start and end frame, as the desktop's \"Nova Versão\" does"_s,
        Novo<TComandoNovaVersao>},
    {u"-LISTAVERSOES"_s, u"-LISTAVERSOES [<project>]"_s,
        u"the versions of every project, or of the project, newest first: one tab-separated line each with the "
        "project, the version, its situation and its required version"_s,
        Novo<TComandoListaVersoes>},
    {u"-LOCALIZAR"_s, u"-LOCALIZAR <text> [<option>]"_s,
        u"the scripts holding one of the words (option 1 contains, 2 starts with, 3 ends with), one tab-separated line "
        "each, newest first"_s,
        Novo<TComandoLocalizar>},
    {u"-VERIFICAVERSAO"_s, u"-VERIFICAVERSAO <project> <version> [<branch>] [--tsv]"_s,
        u"checks the version without writing anything: object files in the repository, SQL*Plus text, macros, "
        "stored changeSets, the version's frame and the output code page; one finding per line (block, order, ID, "
        "kind, finding), tab-separated with --tsv"_s,
        Novo<TComandoVerificaVersao>},
    {u"-HELP"_s, u"-HELP, --help, -?"_s, u"the commands and the exit statuses"_s, Novo<TComandoAjuda>},
    {u"--help"_s, {}, {}, Novo<TComandoAjuda>},
    {u"-?"_s, {}, {}, Novo<TComandoAjuda>},
    {u"--version"_s, u"--version"_s, u"the version"_s, Novo<TComandoVersao>},
};

int TComandoAjuda::Executa(const QStringList&)
{
    WriteConsole(u"Usage: brimlow [<command> <arguments>]; without arguments, the desktop application."_s, true);
    WriteConsole(u"Commands:"_s, true);
    // Rows without a usage (the extra help spellings and -CRIANOVA) are filtered out by
    // ComandosDocumentados.
    for (const TUsoComando& comando : ComandosDocumentados()) {
        WriteConsole(u"  "_s + comando.Uso, true);
        WriteConsole(u"      "_s + comando.Efeito, true);
    }
    WriteConsole(u"Exit statuses:"_s, true);
    for (const TStatusSaida& status : StatusDeSaida())
        WriteConsole(u"  "_s + QString::number(status.Status).leftJustified(5) + status.Quando, true);
    return 0;
}

} // namespace

QList<TUsoComando> ComandosDocumentados()
{
    QList<TUsoComando> comandos;
    for (const TLinhaComando& linha : Comandos)
        if (!linha.Uso.isEmpty())
            comandos << TUsoComando {linha.Uso, linha.Efeito};
    return comandos;
}

QList<TStatusSaida> StatusDeSaida()
{
    return {
        {0, u"done (also for an unknown first argument)"_s},
        {1, u"an error (its kind and message on standard error)"_s},
        {2, u"the desktop could not log on"_s},
        {3, u"-VERIFICAVERSAO found something (one finding per line on standard output)"_s},
        {6, u"a Subversion file was not found"_s},
        {101, u"a fatal error (its message on standard output)"_s},
    };
}

std::unique_ptr<TComandoConsole> ComandoDaFlag(const QString& AFlag)
{
    for (const TLinhaComando& linha : Comandos)
        if (linha.Flag == AFlag)
            return linha.Novo();
    // An unknown flag yields nullptr, which GeraPorCmdLine treats as nothing to run.
    return nullptr;
}

QString Argumento(const QStringList& AArgumentos, int AIndex)
{
    // An index past the end returns a null QString rather than failing.
    return AIndex < AArgumentos.size() ? AArgumentos[AIndex] : QString();
}

void LogaSessao(TCatalogueSession& ASession, bool ASomenteLeitura)
{
    CarregaSessao(ASession);
    // The flag must be set before LogOn, which opens the session with it.
    ASession.SomenteLeitura = ASomenteLeitura;
    ASession.LogOn();
}

int GeraPorCmdLine(const QStringList& AArgumentos)
{
    int status = 0;
    try {
        // An unknown or missing first argument runs nothing and leaves status 0.
        if (const std::unique_ptr<TComandoConsole> comando = ComandoDaFlag(Argumento(AArgumentos, 0)))
            status = comando->Executa(AArgumentos);
    } catch (const EConsoleExit& e) {
        // EConsoleExit carries its own status; its message has already been written.
        return e.Status();
    } catch (const EBrimlowError& e) {
        WriteStderr(QByteArray(e.Kind()) + ": " + e.Message().toUtf8() + '\n');
        return 1;
    } catch (const std::exception& e) {
        WriteStderr(QByteArray("Exception: ") + e.what() + '\n');
        return 1;
    }
    // "done." is printed only for status 0, so a check returning 3 does not print it.
    if (status == 0)
        WriteStdout("done.\n");
    return status;
}
