// The program's entry: banner, then console mode (any argument) or window mode.
#include "console/UComandos.h"
#include "console/UModuloJanelas.h"
#include "frame/UConsole.h"

#include <QCoreApplication>

namespace {

// Five lines of lettering, 64 columns each, then the edition line.
const char* const Banner[] = {
    "        ____  ____  ___ __  __ _     _____        __            ",
    "       | __ )|  _ \\|_ _|  \\/  | |   / _ \\ \\      / /            ",
    "       |  _ \\| |_) || || |\\/| | |  | | | \\ \\ /\\ / /             ",
    "       | |_) |  _ < | || |  | | |__| |_| |\\ V  V /              ",
    "       |____/|_| \\_\\___|_|  |_|_____\\___/  \\_/\\_/               ",
    "by Halvorn [GIT Edition]",
};

void WriteLine(const char* AText)
{
    WriteStdout(QByteArray(AText) + '\n');
}

// AIlegivel: the first argument the system's file-name encoding cannot read, 0 for none.
int RunConsoleMode(int& argc, char** argv, int AIlegivel)
{
    const QCoreApplication app(argc, argv);
    WriteLine("Starting in console mode");
    // A folder or file named by such an argument would be taken for another: nothing is done.
    if (AIlegivel > 0) {
        WriteStderr(QStringLiteral("EBrimlowError: O argumento %1 não é um texto válido na codificação de nomes de "
                                   "arquivo do sistema; nada foi feito.\n")
                        .arg(AIlegivel)
                        .toUtf8());
        return 1;
    }
    return GeraPorCmdLine(ProgramArguments());
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    int ilegivel = 0;
    for (int i = 1; i < argc; ++i) {
        QString argument;
        if (!DecodificaArgumento(argv[i], argument) && ilegivel == 0)
            ilegivel = i;
        arguments << argument;
    }
    SetProgramArguments(arguments);
    SetConsoleMode(!arguments.isEmpty());

    for (const char* line : Banner)
        WriteLine(line);
    if (IsConsoleMode())
        return RunConsoleMode(argc, argv, ilegivel);
    WriteLine("Entering GUI Mode");
    return RunWindowModeModule(argc, argv);
}
