#pragma once
// The console commands. Each is a small object that takes the program's arguments and returns
// its exit status; the table of flags names them and gives the help its usage lines.
#include <QList>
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
// Loads the logon settings into a session of the command's own and logs it on; a command that
// only reads says so, and then never changes the catalogue file.
void LogaSessao(TCatalogueSession& ASession, bool ASomenteLeitura = false);

// A command as the help documents it: its usage line ("-FLAG <argument> [<optional>]", or the
// spellings of one command separated by ", ") and what it does.
struct TUsoComando {
    QString Uso;
    QString Efeito;
};
// The documented commands, in the order of the help; the manual page and the shell completion
// are made from the same list.
QList<TUsoComando> ComandosDocumentados();

// An exit status of the program and when it happens.
struct TStatusSaida {
    int Status;
    QString Quando;
};
QList<TStatusSaida> StatusDeSaida();

// The command a flag names (matched exactly, case-sensitively); none for any other text.
std::unique_ptr<TComandoConsole> ComandoDaFlag(const QString& AFlag);

// The console entry: runs the command the arguments name and returns the exit status. An
// unknown first argument does nothing (status 0); "done." is written after a run that ends
// normally. An error escaping the command is written to standard error as "Kind: message"
// (status 1); a fatal status ends the run with its message already written.
int GeraPorCmdLine(const QStringList& AArgumentos);
