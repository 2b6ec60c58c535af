#include "frame/UConsole.h"

#include "frame/UErros.h"

#include <cstdio>

namespace {
QStringList LProgramArguments;
TConsoleCallBack LConsoleCallBack;

void WriteStdout(const QString& AText)
{
    const QByteArray bytes = AText.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}
} // namespace

void SetProgramArguments(const QStringList& AArguments)
{
    LProgramArguments = AArguments;
}

const QStringList& ProgramArguments()
{
    return LProgramArguments;
}

bool IsConsoleMode()
{
    return !LProgramArguments.isEmpty();
}

void WriteConsole(const QString& S, bool BreakLine)
{
    if (LConsoleCallBack)
        LConsoleCallBack(S, BreakLine);
    if (!IsConsoleMode())
        return;
    WriteStdout(BreakLine ? S + QLatin1Char('\n') : S);
    std::fflush(stdout);
}

void WriteErrorAndAbort(const QString& AError, int AErrorCode)
{
    if (!IsConsoleMode())
        throw EAbortError(AError);
    WriteStdout(AError + QLatin1Char('\n'));
    std::fflush(stdout);
    throw EConsoleExit(AErrorCode);
}

void SetConsoleReader(TConsoleCallBack AConsoleCallBack)
{
    LConsoleCallBack = std::move(AConsoleCallBack);
}
