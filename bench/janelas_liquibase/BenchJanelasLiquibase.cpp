// Times the two Liquibase windows:
// - the changeset editor on a changeSet of 200 preconditions: opening it up to a painted
//   tree, and each change between its two pages (tree -> raw XML -> tree) up to a paint;
// - the branch picker listing 60 branches from a loopback server that waits before every
//   answer: from showing the window to the painted grid, against the sum of the waits of the
//   requests the server saw.
// With --screenshot FOLDER it instead saves a picture of each window there.
//
//   bench_janelas_liquibase [rounds=7] [delay ms=20]
//   bench_janelas_liquibase --screenshot FOLDER
#include "FakeBitbucket.h"
#include "catalogue/UCatalogo.h"
#include "frame/UAmbiente.h"
#include "ui/UArtefatoScriptChangeSet.h"
#include "ui/UBranchListView.h"
#include "ui/UDialogos.h"
#include "ui/UPreConditionTree.h"
#include "ui/UPropertyInspector.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Converts nanoseconds to fractional milliseconds, so 1 234 567 ns becomes 1.234567 ms.
double Ms(const QElapsedTimer& ATimer)
{
    return double(ATimer.nsecsElapsed()) / 1e6;
}

// Pending events are handled first so deferred layouts and updates are done; repaint then paints
// at once, so a timer read right after includes the paint.
void Pinta(QWidget& AJanela)
{
    QApplication::processEvents();
    AJanela.repaint();
}

// 200 conditions: ten "and" groups of fifteen, ten "or" groups of four, and ten at the root,
// of every kind in turn.
QString ChangeSet200()
{
    // Seven templates are used in turn by k % 7; each %1 takes the running condition number, so
    // all 200 conditions get distinct names.
    static const char* const condicoes[] = {"<tableExists schemaName=\"ERP\" tableName=\"T%1\"/>",
        "<columnExists schemaName=\"ERP\" tableName=\"T%1\" columnName=\"C%1\"/>",
        "<sequenceExists sequenceName=\"SEQ_%1\"/>", "<indexExists indexName=\"IX_%1\" tableName=\"T%1\"/>",
        "<viewExists viewName=\"V%1\"/>", "<rowCount tableName=\"T%1\" expectedRows=\"%1\"/>",
        "<sqlCheck expectedResult=\"0\">SELECT COUNT(*) FROM T%1 WHERE X = %1</sqlCheck>"};
    int n = 0;
    // Each call takes the next number: the first call uses template 0 with 1, and the eighth wraps
    // back to template 0 with 8.
    const auto condicao = [&] {
        const int k = n++;
        return QString::fromLatin1(condicoes[k % 7]).arg(k + 1);
    };
    QString xml = QStringLiteral("<changeSet dbms=\"oracle\" author=\"bench\" context=\"release, %_VERSAO_%\" "
                                 "runAlways=\"false\" failOnError=\"true\"><preConditions onFail=\"MARK_RAN\" "
                                 "onFailMessage=\"Version ya foi ejecutada en la base!\">");
    // Each group adds 15 + 4 + 1 = 20 conditions, so ten groups give the 200 that the printout
    // names.
    for (int g = 0; g < 10; ++g) {
        xml += QStringLiteral("<and>");
        for (int i = 0; i < 15; ++i)
            xml += condicao();
        xml += QStringLiteral("</and><or>");
        for (int i = 0; i < 4; ++i)
            xml += condicao();
        xml += QStringLiteral("</or>");
        xml += condicao();
    }
    return xml + QStringLiteral("</preConditions></changeSet>");
}

// Collects one timing per round; Melhor and Pior dereference min_element and max_element, so they
// need at least one value.
struct TMedidas {
    std::vector<double> Valores;
    double Melhor() const { return *std::min_element(Valores.begin(), Valores.end()); }
    double Mediana() const
    {
        std::vector<double> v = Valores;
        std::sort(v.begin(), v.end());
        // For an even count this is the upper middle: four values give index 2, the third
        // smallest.
        return v[v.size() / 2];
    }
    double Pior() const { return *std::max_element(Valores.begin(), Valores.end()); }
};

void Imprime(const char* ANome, const TMedidas& AMedidas)
{
    std::printf("%-38s best %7.1f  median %7.1f  worst %7.1f ms\n", ANome, AMedidas.Melhor(), AMedidas.Mediana(),
        AMedidas.Pior());
}

// Shows the editor on ARow; AAcao runs while it is up.
void NoEditor(TCatalogueSession& ASession, TChangeSetScriptRow& ARow,
    const std::function<void(TFArtefatoScriptChangeSet&)>& AAcao)
{
    // The editor lives on this stack frame, so it is destroyed when NoEditor returns.
    TFArtefatoScriptChangeSet editor(nullptr);
    // The answer callback runs while DoEditChangeSet has the dialog up, which is why it may use
    // the editor by reference; it then answers Rejected so the call returns.
    UDialogos::SetNextAnswer([&](const UDialogos::TPedido&) -> QVariant {
        AAcao(editor);
        return int(QDialog::Rejected);
    });
    editor.DoEditChangeSet(false, ARow, ASession);
}

int Screenshots(TCatalogueSession& ASession, const QString& APasta, TFakeBitbucket& AServer)
{
    // The row carries a null QVariant as its changeSet, and the calls below build the conditions
    // shown in the picture.
    TChangeSetScriptRow linha {"BRIM", "3.0.1", 2, 1, "ESTACAO07", QVariant()};
    bool ok = true;
    NoEditor(ASession, linha, [&](TFArtefatoScriptChangeSet& e) {
        e.resize(760, 600);
        e.show();
        QTreeView* arvore = e.lvPreConditions();
        const QModelIndex raiz = e.PreConditions()->index(0, 0);
        // The root is selected so the And node goes under it; the node current after that insert
        // is kept as e_ for the conditions added next.
        arvore->setCurrentIndex(raiz);
        e.popupCondicinalClick(pcAnd);
        // A persistent index stays valid while the next calls insert rows beneath it.
        const QPersistentModelIndex e_ = arvore->currentIndex();
        e.popupCondicinalClick(pcTableExists);
        e.Inspector()->Model()->setData(e.Inspector()->Model()->index(1, 1), QStringLiteral("CLIENTES"));
        // Current is set back to the group so the sqlCheck is added under the same group as the
        // tableExists.
        arvore->setCurrentIndex(e_);
        e.popupCondicinalClick(pcSqlCheck);
        e.Inspector()->Model()->setData(e.Inspector()->Model()->index(0, 1), QStringLiteral("1"));
        e.Inspector()->Model()->setData(
            e.Inspector()->Model()->index(1, 1), QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE ATIVO = 'S'"));
        // The group's first child is made current for the picture.
        arvore->setCurrentIndex(e.PreConditions()->index(0, 0, e_));
        arvore->resizeColumnToContents(0);
        // Several rounds of events and paints let deferred layouts settle before the grab.
        for (int i = 0; i < 5; ++i)
            Pinta(e);
        // Writing "&& ok" keeps any earlier failure while still attempting every save.
        ok = e.grab().save(QDir(APasta).filePath("changeset-editor.png")) && ok;
        e.pgCtrlMain()->setCurrentIndex(TFArtefatoScriptChangeSet::tabXML);
        Pinta(e);
        ok = e.grab().save(QDir(APasta).filePath("changeset-editor-xml.png")) && ok;
    });
    // The 1.5 s answer delay keeps the picker waiting, so the picture taken after 800 ms shows it
    // still loading.
    AServer.SetDelay(1500);
    {
        TFBranchListView carregando(ASession, "BRIM", "3.0.1");
        carregando.show();
        QElapsedTimer relogio;
        relogio.start();
        // Events are processed in slices of at most 50 ms until 800 ms have passed.
        while (relogio.elapsed() < 800)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        Pinta(carregando);
        ok = carregando.grab().save(QDir(APasta).filePath("branch-picker-log.png")) && ok;
        QEventLoop fim;
        QObject::connect(&carregando, &TFBranchListView::WorkDone, &fim, &QEventLoop::quit);
        // This only waits if work is still going; if WorkDone already fired, exec would never be
        // quit.
        if (carregando.InWorkingMode())
            fim.exec();
    }
    // With no delay the second picker fills at once for the final picture.
    AServer.SetDelay(0);
    TFBranchListView picker(ASession, "BRIM", "3.0.1");
    QEventLoop espera;
    // The connection is made before show, so a WorkDone emitted during or right after showing is
    // not missed.
    QObject::connect(&picker, &TFBranchListView::WorkDone, &espera, &QEventLoop::quit);
    picker.show();
    espera.exec();
    picker.Grid()->setCurrentIndex(picker.Branches()->index(2, TFBranchListView::ColMessage));
    for (int i = 0; i < 5; ++i)
        Pinta(picker);
    ok = picker.grab().save(QDir(APasta).filePath("branch-picker.png")) && ok;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The temporary folder holds the config, catalogue and ini; XDG_CONFIG_HOME is set before
    // QApplication is built so settings are read from there.
    const QTemporaryDir pasta;
    qputenv("XDG_CONFIG_HOME", pasta.filePath("config").toUtf8());
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    UDialogos::SetAutomatico(true);
    // Screenshot mode needs the folder argument; with only "--screenshot" given, atoi reads it as
    // 0 rounds, which is raised to 1.
    const bool screenshot = argc >= 3 && qstrcmp(argv[1], "--screenshot") == 0;
    const int rodadas = !screenshot && argc >= 2 ? std::max(1, atoi(argv[1])) : 7;
    const int espera = !screenshot && argc >= 3 ? atoi(argv[2]) : 20;

    TFakeBitbucket servidor(espera);
    QStringList nomes;
    // Builds 60 names: develop, then feature/ERP-4107 (i = 1) up to feature/ERP-4513 (i = 59);
    // entries 1 and 2 are replaced below.
    for (int i = 0; i < 60; ++i)
        nomes << (i == 0 ? QStringLiteral("develop") : QStringLiteral("feature/ERP-%1").arg(4100 + i * 7));
    nomes[1] = QStringLiteral("release/22.6");
    nomes[2] = QStringLiteral("hotfix/22.5.3");
    servidor.AnswerJson(RepoPath("halvorn", "tessmar-db") + "/refs/branches?pagelen=50", BranchListJson(nomes));

    // The ini written below names the catalogue by a relative file name, both inside this folder.
    SetExecutableFolder(pasta.path());
    TCatalogueSession sessao;
    sessao.LogonDatabase = pasta.filePath("catalogo.sqlite");
    sessao.CriaCatalogo();
    sessao.Execute("INSERT INTO SCRPROJ (CIDPROJ, CDESCPROJ, CSITUPROJ) VALUES ('BRIM', 'BRIM', 'A')");
    sessao.Execute("INSERT INTO SCRVERS (CIDPROJ, CIDVERS, CSITUVERS) VALUES ('BRIM', '3.0.1', 'A')");
    sessao.Execute("INSERT INTO SCRURLP (CIDPROJ, CTRUNURLP) VALUES ('BRIM', :R)",
        {{"R", QStringLiteral(R"({"GIT":"x","project":"tessmar-db","repository":"halvorn","path":"db"})")}});
    QFile ini(pasta.filePath("Brimlow.ini"));
    // Either a failed open or a negative write result ends the program with code 1.
    if (!ini.open(QIODevice::WriteOnly)
        || ini.write(QStringLiteral("[SESSAO]\nLogonDatabase=catalogo.sqlite\n[GIT]\nApiBase=%1\n")
                         .arg(servidor.Base())
                         .toUtf8())
            < 0)
        return 1;
    ini.close();

    if (screenshot)
        return Screenshots(sessao, QString::fromLocal8Bit(argv[2]), servidor);

    // The editor: open, tree -> raw, raw -> tree, each up to a paint.
    TMedidas abertura, paraXml, paraArvore;
    // The same 200-condition row is reused in every round, and each round opens a fresh editor on
    // it.
    TChangeSetScriptRow linha {"BRIM", "3.0.1", 2, 1, "bench", ChangeSet200()};
    int nos = 0;
    for (int r = 0; r < rodadas; ++r) {
        QElapsedTimer relogio;
        relogio.start();
        NoEditor(sessao, linha, [&](TFArtefatoScriptChangeSet& e) {
            e.resize(760, 600);
            e.show();
            Pinta(e);
            abertura.Valores.push_back(Ms(relogio));
            relogio.restart();
            e.pgCtrlMain()->setCurrentIndex(TFArtefatoScriptChangeSet::tabXML);
            Pinta(e);
            paraXml.Valores.push_back(Ms(relogio));
            relogio.restart();
            e.pgCtrlMain()->setCurrentIndex(TFArtefatoScriptChangeSet::tabPreConditions);
            Pinta(e);
            paraArvore.Valores.push_back(Ms(relogio));
            // Counts nodes recursively as each level's rowCount plus its children's counts: a root
            // with two children, one of which has three, gives 2 + 3 = 5.
            std::function<int(const QModelIndex&)> conta = [&](const QModelIndex& APai) {
                int total = e.PreConditions()->rowCount(APai);
                for (int i = 0; i < e.PreConditions()->rowCount(APai); ++i)
                    total += conta(e.PreConditions()->index(i, 0, APai));
                return total;
            };
            // An invalid index starts the count from the top of the model.
            nos = conta({});
        });
    }

    // The picker: show -> painted grid of 60 branches.
    TMedidas listagem;
    std::vector<double> esperas;
    int linhas = 0;
    for (int r = 0; r < rodadas; ++r) {
        // Cleared every round so Targets() counts only this picker's requests.
        servidor.ClearRequests();
        TFBranchListView picker(sessao, "BRIM", "3.0.1");
        QEventLoop laco;
        QObject::connect(&picker, &TFBranchListView::WorkDone, &laco, &QEventLoop::quit);
        QElapsedTimer relogio;
        relogio.start();
        picker.show();
        laco.exec();
        Pinta(picker);
        listagem.Valores.push_back(Ms(relogio));
        // The waits for a round are its request count times the per-answer delay.
        esperas.push_back(double(servidor.Targets().size()) * espera);
        linhas = picker.Branches()->rowCount();
        // The picker is closed before the next round builds a new one.
        picker.reject();
    }

    std::printf("platform %s, %d rounds\n", qPrintable(QGuiApplication::platformName()), rodadas);
    std::printf("changeSet of %d tree nodes (200 conditions)\n", nos);
    Imprime("editor: open, painted tree", abertura);
    Imprime("editor: tree -> raw XML, painted", paraXml);
    Imprime("editor: raw XML -> tree, painted", paraArvore);
    // The request count is recovered by dividing the waits by the delay; the max with 1 avoids a
    // division by zero when the delay is 0.
    std::printf("picker: %d branches, %.0f ms of request waits (%zu requests x %d ms)\n", linhas, esperas[0],
        size_t(esperas[0] / std::max(espera, 1)), espera);
    Imprime("picker: show -> painted grid", listagem);
    // Both ratios divide by the first round's waits.
    std::printf("picker ratio to the waits: best %.2f  median %.2f\n", listagem.Melhor() / esperas[0],
        listagem.Mediana() / esperas[0]);
    return 0;
}
