// Times the merge of version BENCH/10.0.0 (see bench/make_catalogue.sh) into a new empty
// version, then the same merge again (every script a duplicate, every entry copied again).
//   bench_merge <catalogue file>
#include "catalogue/UCatalogo.h"
#include "catalogue/UVersoes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>

namespace {

int Conta(TCatalogueSession& ASession, const char* ATabela)
{
    TCatalogueQuery query(ASession, QStringLiteral("Conta"),
        QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE CIDPROJ = 'BENCH' AND CIDVERS = '10.0.1'")
            .arg(QString::fromLatin1(ATabela)));
    query.Open();
    return query.Eof() ? -1 : static_cast<int>(query.FieldAsInteger(QStringLiteral("N")));
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_merge <catalogo>\n");
        return 2;
    }
    TCatalogueSession session;
    session.LogonDatabase = QString::fromLocal8Bit(argv[1]);
    session.LogOn();
    TVersoes versoes(session);
    versoes.GravaVersao({QStringLiteral("BENCH"), QStringLiteral("10.0.1")}, true, std::nullopt);
    const TVersaoRef origem {QStringLiteral("BENCH"), QStringLiteral("10.0.0")};
    const TVersaoRef destino {QStringLiteral("BENCH"), QStringLiteral("10.0.1")};
    for (const char* rodada : {"into the empty version", "again (all duplicates)"}) {
        QElapsedTimer relogio;
        relogio.start();
        const std::clock_t processador = std::clock();
        versoes.ExportaVersao(origem, destino);
        // Wall time, and this process's processor time, which a busy machine does not inflate.
        std::printf("merge %-24s %7.3f s wall, %6.3f s cpu  (destination: %d scripts, %d entries)\n", rodada,
            double(relogio.nsecsElapsed()) / 1e9, double(std::clock() - processador) / CLOCKS_PER_SEC,
            Conta(session, "SCRSCRI"), Conta(session, "SCRCHGL"));
        std::fflush(stdout);
    }
    return 0;
}
