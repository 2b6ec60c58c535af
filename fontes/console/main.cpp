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

int RunConsoleMode(int& argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    WriteLine("Starting in console mode");
    return GeraPorCmdLine(ProgramArguments());
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    SetProgramArguments(arguments);

    for (const char* line : Banner)
        WriteLine(line);
    if (IsConsoleMode())
        return RunConsoleMode(argc, argv);
    WriteLine("Entering GUI Mode");
    return RunWindowModeModule(argc, argv);
}
