#pragma once
// The console layer shared by generators and repositories: progress lines and fatal errors.
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>

// The process's command-line arguments, without the program path; main sets them.
void SetProgramArguments(const QStringList& AArguments);
const QStringList& ProgramArguments();
// An argument as the system passes it, decoded with the system's file-name encoding into
// AText. False when that encoding cannot give the same bytes back: the text would then name
// another file than the one the argument names.
bool DecodificaArgumento(const char* AArgumento, QString& AText);

// A writer of one of the console's two streams.
using TConsoleStream = std::function<void(QByteArrayView AText)>;
// Writes to the process's standard output or error, flushed at once, or to the writers
// installed in their place.
void WriteStdout(QByteArrayView AText);
void WriteStderr(QByteArrayView AText);
// Installs writers for both streams (a command run inside another program, such as a test);
// empty callables give the process's own streams back.
void SetConsoleStreams(TConsoleStream AOut, TConsoleStream AErr);

// Console or window mode, as the entry point decided it; window mode until it says so.
void SetConsoleMode(bool AConsole);
bool IsConsoleMode();
// Reports progress: to the calling thread's follower (frame/UAcompanhamento.h), then (console
// mode) to standard output.
void WriteConsole(const QString& S, bool BreakLine);
// Fatal error. Console mode: the message as one line on standard output, then EConsoleExit
// carrying AErrorCode, which ends the run with that status (nothing the callers would save
// later is written). Window mode: raises EAbortError carrying the message.
[[noreturn]] void WriteErrorAndAbort(const QString& AError, int AErrorCode);
