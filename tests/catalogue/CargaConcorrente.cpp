// One of the sessions of the concurrency test: adds scripts to one block of a version and
// swaps orders while another process does the same.
//   carga_concorrente <LogonDatabase> <project> <version> <scripts>
#include "catalogue/UArtefatosLinhas.h"
#include "catalogue/UCatalogo.h"
#include "catalogue/UManutencao.h"
#include "frame/UErros.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argumentos = app.arguments();
    if (argumentos.size() != 5) {
        std::fputs("usage: carga_concorrente <LogonDatabase> <project> <version> <scripts>\n", stderr);
        return 2;
    }
    try {
        TCatalogueSession session;
        session.LogonDatabase = argumentos[1];
        session.LogOn();
        TManutencaoArtefatos manutencao(session, argumentos[2], argumentos[3]);
        const QString marca = QString::number(QCoreApplication::applicationPid());
        const int total = argumentos[4].toInt();
        for (int i = 1; i <= total; ++i) {
            manutencao.IncluiScript(
                {TTipoScript::DML, TBloco::Corpo, marca + QLatin1Char('-') + QString::number(i), 0, 0},
                QDateTime::currentDateTime(), marca);
            // Moves the newest script one place up and the first one down: both ends of the
            // block change while the other process inserts (a move that finds its list out of
            // date moves nothing).
            const std::vector<TLinhaScript> linhas = LeScripts(session, argumentos[2], argumentos[3]);
            for (const auto& [linha, fator] : {std::pair(&linhas.back(), -1), std::pair(&linhas.front(), +1)}) {
                const TLinhaScript* vizinho = VizinhoScript(linhas, *linha, fator);
                manutencao.OrdenaScript(static_cast<int>(TBloco::Corpo), linha->Posicao(),
                    vizinho ? std::optional<TPosicao>(vizinho->Posicao()) : std::nullopt, fator);
            }
        }
    } catch (const EBrimlowError& e) {
        std::fprintf(stderr, "%s: %s\n", e.Kind(), e.Message().toUtf8().constData());
        return 1;
    }
    return 0;
}
