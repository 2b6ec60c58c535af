// -GETVERSAO of a version naming 200 object files kept in Git, against a loopback server that
// plays Bitbucket and waits 20 ms before each answer. The floor is the sum of those waits:
// the time the requests would take one after another with no cost of their own.
#include "FakeBitbucket.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Count of package files published on the fake server and registered as scripts; a run fails
// unless exactly this many PKG_*.pck files land in the output folder.
constexpr int C_FILES = 200;
// The develop branch head answers with this hash, and the same value is part of the source paths
// the folders are published under, so the two must stay in step.
const QString C_HASH = u"5ab1e2c3d4e5f60718293a4b5c6d7e8f90a1b2c3"_s;

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The first argument sets the number of timed runs; toInt gives 0 for a non-numeric argument,
    // and then the loop below does not run at all.
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3;
    // The second argument overrides the per-answer wait; since the floor is computed from it, a
    // larger delay raises the floor by the same amount per request.
    const int C_DELAY_MS = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20;

    TFakeBitbucket server(C_DELAY_MS);
    const QString repo = RepoPath(u"halvorn"_s, u"bench"_s);
    server.AnswerJson(repo + u"/refs/branches/develop?fields=name,target.hash,target.date,target.message"_s,
        BranchHeadJson(u"develop"_s, C_HASH));
    QList<TFakeFile> packages;
    for (int i = 1; i <= C_FILES; ++i)
        packages << TFakeFile {u"PKG_%1.pck"_s.arg(i, 3, 10, QLatin1Char('0')),
            "CREATE OR REPLACE PACKAGE X AS -- %_VERSAO_%\r\n" + QByteArray(2000, 'x') + "\r\nEND;\r\n"};
    // Every folder is published so each listing gets an answer, but only packages holds files; the
    // rest get empty lists.
    for (const QString& folder :
        {u"packages"_s, u"procedures"_s, u"triggers"_s, u"views"_s, u"views/modelo"_s, u"listasBI"_s, u"java"_s})
        PublishFolder(server, repo + u"/src/"_s + C_HASH + u"/db/"_s, folder,
            folder == u"packages"_s ? packages : QList<TFakeFile> {});

    TTestCatalogue catalogue;
    catalogue.AddProject(u"BENCH"_s);
    catalogue.AddVersion(u"BENCH"_s, u"5.0.0"_s);
    for (int i = 0; i < C_FILES; ++i)
        catalogue.AddScript(u"BENCH"_s, u"5.0.0"_s, 3, 4, i + 1, packages[i].Name);
    catalogue.SetProjectLocation(
        u"BENCH"_s, {{u"CTRUN"_s, uR"({"project":"bench","repository":"halvorn","path":"db","branch":"develop"})"_s}});

    TExeSandbox sandbox;
    sandbox.WriteSettings(u"[SESSAO]\nLogonDatabase=%1\n[GIT]\nApiBase=%2\n"_s.arg(catalogue.File(), server.Base()));

    std::printf("files %d, answer delay %d ms\n", C_FILES, C_DELAY_MS);
    for (int run = 1; run <= runs; ++run) {
        // A fresh output folder per run, so the count of written files covers this run alone.
        QTemporaryDir out;
        // Clearing before each run makes Targets() hold only the requests this run made.
        server.ClearRequests();
        QElapsedTimer timer;
        timer.start();
        const TExeSandbox::TResult result = sandbox.Run({u"-GETVERSAO"_s, u"BENCH"_s, u"5.0.0"_s, out.path()});
        const qint64 elapsed = timer.elapsed();
        const qsizetype requests = server.Targets().size();
        const qsizetype written = QDir(out.path()).entryList({u"PKG_*.pck"_s}, QDir::Files).size();
        if (result.ExitCode != 0 || written != C_FILES) {
            std::printf("run %d failed: exit %d, %lld files\n%s\n%s\n", run, result.ExitCode,
                static_cast<long long>(written), qPrintable(result.Out), qPrintable(result.Err));
            return 1;
        }
        // Floor is requests times delay, at least 1 so the ratio never divides by zero: for
        // example 210 requests at 20 ms give 4200 ms, and a delay of 0 gives a floor of 1 ms.
        const qint64 floor = std::max<qint64>(1, requests * C_DELAY_MS);
        std::printf("run %d: %lld requests, floor %lld ms, -GETVERSAO %lld ms, ratio %.2f\n", run,
            static_cast<long long>(requests), static_cast<long long>(floor), static_cast<long long>(elapsed),
            static_cast<double>(elapsed) / static_cast<double>(floor));
    }
    return 0;
}
