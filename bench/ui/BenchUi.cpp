// Times the desktop over a version with many scripts: opening its artifacts window up to a
// painted grid, an order swap with the refresh of the grid, a filter typed and cleared, and a
// header click that sorts. With --screenshot FILE it
// instead saves a picture of the main window, WIDTH pixels wide (default 1280), with an open
// artifacts window.
//
//   bench_ui [scripts]            (default 10000)
//   bench_ui --screenshot FILE [WIDTH]
#include "catalogue/UArtefatosLinhas.h"
#include "catalogue/UCatalogo.h"
#include "catalogue/UManutencao.h"
#include "frame/UAmbiente.h"
#include "ui/UArtefatos.h"
#include "ui/UArtefatosModelos.h"
#include "ui/UDialogos.h"
#include "ui/UGradeArtefatos.h"
#include "ui/ULookupCombo.h"
#include "ui/UMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <memory>

namespace {

struct TScriptExemplo {
    int Bloco;
    int Tipo;
    const char* Texto;
};

// The nine samples are used in turn by i % 9 and fall in blocks 1, 2, 3, 4 and 6.
const TScriptExemplo Exemplos[] = {
    {1, 1, "DECLARE\n  V_VERSAO VARCHAR2(20);\nBEGIN\n  SELECT CVERSCFG INTO V_VERSAO FROM CFGGERA;\nEND;\n/"},
    {2, 1, "UPDATE CFGPARA SET CVALOPARA = 'S' WHERE CCODIPARA = 'USA_NFE';\n/"},
    {2, 2, "ALTER TABLE FATNOTA ADD (NVLFRNOTA NUMBER(15,2));\n/"},
    {2, 3, "BEGIN\n  RECALCULA_SALDOS(SYSDATE);\nEND;\n/"},
    {3, 4, "PKG_FATURAMENTO.pck"},
    {3, 4, "TRG_FATNOTA_BIU.trg"},
    {3, 4, "#<cmd>plugin lua -LOADJAVA boleto.jar</cmd><file>boleto.jar</file>"},
    {4, 5, "-- Reprocessa as notas do cliente\nEXEC REPROCESSA_NOTAS(1234);"},
    {6, 1, "BEGIN\n  RECOMPILA('F');\nEND;\n/"},
};

void Cria(TCatalogueSession& ASession, int AScripts)
{
    ASession.CriaCatalogo();
    // All inserts run inside one transaction.
    ASession.InTransaction([&] {
        for (const char* projeto : {"TESSMAR", "AGRO"})
            ASession.Execute(
                "INSERT INTO SCRPROJ (CIDPROJ, CDESCPROJ, CSITUPROJ) VALUES (:P, :P, 'A')", {{"P", projeto}});
        for (const char* versao : {"22.5.1", "22.6.1", "22.6.2"})
            ASession.Execute("INSERT INTO SCRVERS (CIDPROJ, CIDVERS, CIDDPVERS, CSITUVERS) VALUES "
                             "('TESSMAR', :V, '22.5.0', 'A')",
                {{"V", versao}});
        // One order counter per block, indexed by Bloco (at most 6), so every block numbers its
        // own scripts from 1: for i = 1, 2, 3 block 2 gets orders 1, 2 and 3.
        int ordem[7] = {};
        for (int i = 0; i < AScripts; ++i) {
            const TScriptExemplo& exemplo = Exemplos[i % std::size(Exemplos)];
            // ATENDIMENTO rises with i from 48000, and TAREFA cycles through 1200 to 1249.
            ASession.Execute(
                "INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, "
                "CSCRISCRI, CSITUSCRI, ATENDIMENTO, TAREFA) VALUES ('TESSMAR', '22.6.2', :B, :T, :O, "
                "'2026-06-01 10:00:00', 'ESTACAO07', :S, 'A', :A, :D)",
                {{"B", exemplo.Bloco}, {"T", exemplo.Tipo}, {"O", ++ordem[exemplo.Bloco]},
                    {"S", QString::fromUtf8(exemplo.Texto)}, {"A", 48000 + i}, {"D", 1200 + i % 50}});
        }
        const char* const entradas[][3] = {{"N", "Faturamento", "Emissão de NF-e com frete destacado."},
            {"M", "Financeiro", "Baixa de títulos em lote mais rápida."},
            {"C", "Folha", "Cálculo de férias proporcionais corrigido."}};
        int n = 0;
        for (const auto& entrada : entradas)
            ASession.Execute("INSERT INTO SCRCHGL (CIDPROJ, CIDVERS, NORDECHGL, CTIPOCHGL, DDATACHGL, CLOGIUSUA, "
                             "CMODUCHGL, CCLIECHGL, CSITUCHGL, ATENDIMENTO, TAREFA, CCMESCHGL) VALUES ('TESSMAR', "
                             "'22.6.2', :O, :T, '2026-06-01 10:00:00', 'ESTACAO07', :M, '<Cliente>', 'A', 0, 0, :C)",
                {{"O", ++n}, {"T", entrada[0]}, {"M", entrada[1]}, {"C", QString::fromUtf8(entrada[2])}});
    });
}

double Ms(const QElapsedTimer& ATimer)
{
    return double(ATimer.nsecsElapsed()) / 1e6;
}

// Picks the project and version through the named combos, then clicks the button; the return value
// is whichever form is active after the click.
TFArtefatos* AbreVersao(TFMain& AMain)
{
    AMain.findChild<TLookupCombo*>("comboProjeto")->SetValor(QString("TESSMAR"));
    AMain.findChild<TLookupCombo*>("comboVersoes")->SetValor(QString("22.6.2"));
    AMain.findChild<QToolButton*>("btnVisualizarArtefatos")->click();
    return AMain.FormAtivo();
}

} // namespace

int main(int argc, char** argv)
{
    const QTemporaryDir pasta;
    qputenv("XDG_CONFIG_HOME", pasta.filePath("config").toUtf8());
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    UDialogos::SetAutomatico(true);
    const bool screenshot = argc >= 3 && qstrcmp(argv[1], "--screenshot") == 0;
    // Screenshot mode uses 30 scripts; a non-numeric first argument gives atoi 0 scripts.
    const int scripts = screenshot ? 30 : (argc >= 2 ? atoi(argv[1]) : 10000);

    SetExecutableFolder(pasta.path());
    {
        TCatalogueSession criacao;
        criacao.LogonDatabase = pasta.filePath("catalogo.sqlite");
        Cria(criacao, scripts);
    }
    // The ini names the catalogue relative to the executable folder set above.
    QFile ini(pasta.filePath("Brimlow.ini"));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[SESSAO]\nLogonDatabase=catalogo.sqlite\n") < 0)
        return 1;
    ini.close();

    TFMain principal;
    principal.FormShow();
    // Width comes from the fourth argument only in screenshot mode; the height is fixed at 760.
    principal.resize(screenshot && argc >= 4 ? atoi(argv[3]) : 1280, 760);
    principal.show();
    QApplication::processEvents();

    if (screenshot) {
        AbreVersao(principal);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        principal.repaint();
        return principal.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }

    QElapsedTimer relogio;
    relogio.start();
    TFArtefatos* janela = AbreVersao(principal);
    // A direct repaint of the viewport puts the paint inside the timed span.
    janela->GridScripts()->viewport()->repaint();
    const double abertura = Ms(relogio);

    // A script in the middle of the body block moves one place down.
    TScriptsModel* model = janela->Scripts();
    // Top-level row 1 is taken as the body block, and its middle child is made current: 3000
    // children give row 1500.
    const QModelIndex corpo = model->index(1, 0);
    janela->GridScripts()->SetAtual(model->index(model->rowCount(corpo) / 2, 0, corpo));
    relogio.restart();
    janela->OrdenaScript(+1);
    janela->GridScripts()->viewport()->repaint();
    const double troca = Ms(relogio);

    // The same swap split into its two halves: the catalogue statements and the refresh.
    const TLinhaScript* atual = model->Linha(janela->GridScripts()->Atual());
    const TLinhaScript* vizinho = VizinhoScript(model->Linhas(), *atual, -1);
    TManutencaoArtefatos manutencao(principal.OSScript(), "TESSMAR", "22.6.2");
    relogio.restart();
    manutencao.OrdenaScript(atual->Bloco, atual->Posicao(), vizinho->Posicao(), -1);
    const double comandos = Ms(relogio);
    relogio.restart();
    // The windows only show the catalogue change once Atualiza reloads them.
    janela->Atualiza();
    janela->GridScripts()->viewport()->repaint();
    const double atualizacao = Ms(relogio);

    // A filter that keeps one script in nine, then none, then a header click; each up to a
    // repainted grid.
    TGradeArtefatos* grade = janela->GridScripts();
    relogio.restart();
    grade->SetFiltro(QStringLiteral("recalcula"));
    grade->viewport()->repaint();
    const double filtro = Ms(relogio);
    relogio.restart();
    grade->SetFiltro(QString());
    grade->viewport()->repaint();
    const double semFiltro = Ms(relogio);
    relogio.restart();
    // Sorting by ColChamado descending stands in for a header click.
    grade->sortByColumn(TScriptsModel::ColChamado, Qt::DescendingOrder);
    grade->viewport()->repaint();
    const double ordenacao = Ms(relogio);

    std::printf("scripts: %d (platform %s)\n", model->Total(), qPrintable(QGuiApplication::platformName()));
    std::printf("open artifacts window, painted grid: %7.1f ms\n", abertura);
    std::printf("swap with refresh, painted grid:     %7.1f ms\n", troca);
    std::printf("  of which swap statements + commit: %7.1f ms\n", comandos);
    std::printf("  of which refresh of both grids:    %7.1f ms\n", atualizacao);
    std::printf("filter typed, painted grid:          %7.1f ms\n", filtro);
    std::printf("filter cleared, painted grid:        %7.1f ms\n", semFiltro);
    std::printf("header click sorts, painted grid:    %7.1f ms\n", ordenacao);
    return 0;
}
