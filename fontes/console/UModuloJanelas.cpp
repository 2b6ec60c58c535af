/*
 * Starts window mode by loading the windows module at run time. It builds the candidate paths from
 * the executable's folder, takes the first one that exists, looks up BrimlowRunWindowMode in it
 * and hands over argc and argv. Failures are written straight to stderr with fprintf rather than
 * through the console writers.
 */
#include "console/UModuloJanelas.h"

#include "frame/UAmbiente.h"

#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

using TRunWindowMode = int (*)(int*, char**);

// The folder of the running executable, links resolved (no application object exists yet).
QString PastaDoExecutavel()
{
#ifdef Q_OS_WIN
    wchar_t path[MAX_PATH];
    const DWORD size = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return QFileInfo(QString::fromWCharArray(path, int(size))).absolutePath();
#else
    // /proc/self/exe is a link to the running file; canonicalFilePath resolves it before the
    // folder is taken.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
#endif
}

void WriteError(const QString& AText)
{
    std::fprintf(stderr, "%s\n", AText.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

int RunWindowModeModule(int& argc, char** argv)
{
    const QStringList candidates = WindowModuleCandidates(PastaDoExecutavel());
    for (const QString& candidate : candidates) {
        // Only the first existing candidate is tried. If it lacks the entry point, the run ends
        // with status 1 rather than moving on to the next candidate.
        if (!QFileInfo::exists(candidate))
            continue;
        QLibrary module(candidate);
        module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        const auto run = reinterpret_cast<TRunWindowMode>(module.resolve("BrimlowRunWindowMode"));
        if (!run) {
            WriteError(QStringLiteral("Módulo de janelas inválido: %1").arg(module.errorString()));
            return 1;
        }
        // argc goes by pointer, so a change the module makes reaches the caller's argc through the
        // reference.
        return run(&argc, argv);
    }
    WriteError(QStringLiteral("Módulo de janelas não encontrado em: %1").arg(candidates.join(QStringLiteral(", "))));
    return 1;
}
