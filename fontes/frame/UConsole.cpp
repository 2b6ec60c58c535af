/*
 * Holds the process-wide console state that main sets (arguments and mode) and routes output.
 * Writes go to the installed writers when set, otherwise to stdout or stderr with a flush after
 * each call. Progress goes to the thread's follower and, in console mode, to standard output. A
 * fatal error ends in an exception chosen by the mode.
 */
#include "frame/UConsole.h"

#include "frame/UAcompanhamento.h"
#include "frame/UErros.h"

#include <QFile>

#include <cstdio>

namespace {
QStringList LProgramArguments;
bool LConsoleMode = false;
TConsoleStream LOut;
TConsoleStream LErr;

void Write(std::FILE* AFile, QByteArrayView AText)
{
    // An empty view may carry no pointer at all, which fwrite must not get.
    if (!AText.isEmpty())
        std::fwrite(AText.data(), 1, static_cast<size_t>(AText.size()), AFile);
    std::fflush(AFile);
}
} // namespace

void WriteStdout(QByteArrayView AText)
{
    // An empty std::function tests false, so installing empty callables falls back to the process
    // stream.
    if (LOut)
        LOut(AText);
    else
        Write(stdout, AText);
}

void WriteStderr(QByteArrayView AText)
{
    if (LErr)
        LErr(AText);
    else
        Write(stderr, AText);
}

void SetConsoleStreams(TConsoleStream AOut, TConsoleStream AErr)
{
    LOut = std::move(AOut);
    LErr = std::move(AErr);
}

void SetProgramArguments(const QStringList& AArguments)
{
    LProgramArguments = AArguments;
}

const QStringList& ProgramArguments()
{
    return LProgramArguments;
}

bool DecodificaArgumento(const char* AArgumento, QString& AText)
{
    AText = QFile::decodeName(AArgumento);
    // Round trip check: bytes the encoding cannot represent decode to other characters, which do
    // not encode back to the same bytes, so this returns false.
    return QFile::encodeName(AText) == QByteArrayView(AArgumento);
}

void SetConsoleMode(bool AConsole)
{
    LConsoleMode = AConsole;
}

bool IsConsoleMode()
{
    return LConsoleMode;
}

void WriteConsole(const QString& S, bool BreakLine)
{
    // The follower is told even in console mode, so a follower and standard output both see the
    // line.
    if (TAcompanhamento* const acompanhamento = AcompanhamentoAtual())
        acompanhamento->Progresso(S, BreakLine);
    if (!IsConsoleMode())
        return;
    WriteStdout((BreakLine ? S + QLatin1Char('\n') : S).toUtf8());
}

void WriteErrorAndAbort(const QString& AError, int AErrorCode)
{
    if (!IsConsoleMode())
        throw EAbortError(AError);
    // In console mode the message goes to standard output, not standard error. EConsoleExit
    // carries the code to whoever ends the run.
    WriteStdout((AError + QLatin1Char('\n')).toUtf8());
    throw EConsoleExit(AErrorCode);
}
