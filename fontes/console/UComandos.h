#pragma once
// The console commands. Each is a small object that takes the program's arguments and returns
// its exit status; the table of flags names them and gives the help its usage lines.
#include <QString>
#include <QStringList>
#include <memory>

class TComandoConsole {
public:
    virtual ~TComandoConsole() = default;
    // Runs the command; AArgumentos are the program's arguments, the flag first, a missing one
    // reading as empty. Returns the exit status; errors escape as exceptions.
    virtual int Executa(const QStringList& AArgumentos) = 0;
};

class TCatalogueSession;

// The argument at AIndex (the flag is 0); empty when missing.
QString Argumento(const QStringList& AArgumentos, int AIndex);
// Loads the logon settings into a session of the command's own and logs it on.
void LogaSessao(TCatalogueSession& ASession);

// The command a flag names (matched exactly, case-sensitively); none for any other text.
std::unique_ptr<TComandoConsole> ComandoDaFlag(const QString& AFlag);

// The console entry: runs the command the arguments name and returns the exit status. An
// unknown first argument does nothing (status 0); "done." is written after a run that ends
// normally. An error escaping the command is written to standard error as "Kind: message"
// (status 1); a fatal status ends the run with its message already written.
int GeraPorCmdLine(const QStringList& AArgumentos);
