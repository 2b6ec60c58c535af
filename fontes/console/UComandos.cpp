#include "console/UComandos.h"

#include "catalogue/UCatalogo.h"
#include "frame/UConsole.h"
#include "frame/UErros.h"
#include "generation/UGerador.h"
#include "liquibase/UGeradorLiquibase.h"

#include <cstdio>
#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

QString Argumento(const QStringList& AArgumentos, int AIndex)
{
    return AIndex < AArgumentos.size() ? AArgumentos[AIndex] : QString();
}

// A session of the run's own, configured from the settings and logged on.
void LogaSessao(TCatalogueSession& ASession)
{
    CarregaSessao(ASession);
    ASession.LogOn();
}

class TComandoCriaNova : public TComandoConsole {
public:
    int Executa(const QStringList&) override
    {
        throw EBrimlowError(u"CRIANOVA não implementado. TODO Refactor."_s);
    }
};

class TComandoCriaCatalogo : public TComandoConsole {
public:
    int Executa(const QStringList&) override
    {
        TCatalogueSession session;
        CarregaSessao(session);
        session.CriaCatalogo();
        WriteConsole(u"Catálogo criado: "_s + session.CatalogueFile(), true);
        return 0;
    }
};

class TComandoGetVersao : public TComandoConsole {
public:
    int Executa(const QStringList& AArgumentos) override
    {
        WriteConsole(u"Extraindo Scripts em formato PL-SQL!"_s, true);
        TCatalogueSession session;
        LogaSessao(session);
        TProjectRepositoryVariables ARepoVariables;
        ARepoVariables.Clear();
        const std::unique_ptr<TGeradorScript> gerador = TGeradorScript::Create(
            &session, Argumento(AArgumentos, 1), Argumento(AArgumentos, 2), Argumento(AArgumentos, 3), ARepoVariables);
        gerador->DoGeraScript();
        gerador->DoGeraChangeLog();
        return 0;
    }
};

class TComandoGetVersaoLB : public TComandoConsole {
public:
    int Executa(const QStringList& AArgumentos) override
    {
        WriteConsole(u"Extraindo Scripts em formato Liquibase!"_s, true);
        TCatalogueSession session;
        LogaSessao(session);
        TProjectRepositoryVariables ARepoVariables;
        ARepoVariables.Clear();
        if (AArgumentos.size() >= 5)
            ARepoVariables.BranchName = AArgumentos[4];
        const std::unique_ptr<TGeradorScript> gerador = TGeradorScript::Create<TGeradorLiquibase>(
            &session, Argumento(AArgumentos, 1), Argumento(AArgumentos, 2), Argumento(AArgumentos, 3), ARepoVariables);
        gerador->DoGeraScript();
        return 0;
    }
};

template <class T> std::unique_ptr<TComandoConsole> Novo()
{
    return std::make_unique<T>();
}

// The flags and the commands they run.
const std::pair<QString, std::function<std::unique_ptr<TComandoConsole>()>> Comandos[] = {
    {u"-CRIANOVA"_s, Novo<TComandoCriaNova>},
    {u"-CRIACATALOGO"_s, Novo<TComandoCriaCatalogo>},
    {u"-GETVERSAO"_s, Novo<TComandoGetVersao>},
    {u"-GETVERSAO_LB"_s, Novo<TComandoGetVersaoLB>},
};

void WriteLine(const char* AText)
{
    std::fputs(AText, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

std::unique_ptr<TComandoConsole> ComandoDaFlag(const QString& AFlag)
{
    for (const auto& [flag, novo] : Comandos)
        if (flag == AFlag)
            return novo();
    return nullptr;
}

int GeraPorCmdLine(const QStringList& AArgumentos)
{
    int status = 0;
    try {
        if (const std::unique_ptr<TComandoConsole> comando = ComandoDaFlag(Argumento(AArgumentos, 0)))
            status = comando->Executa(AArgumentos);
    } catch (const EConsoleExit& e) {
        return e.Status();
    } catch (const EBrimlowError& e) {
        std::fprintf(stderr, "%s: %s\n", e.Kind(), e.Message().toUtf8().constData());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Exception: %s\n", e.what());
        return 1;
    }
    if (status == 0)
        WriteLine("done.");
    return status;
}
