// The branch picker against a loopback server playing Bitbucket, opened from the main
// window's "Gerar Script Liquibase" on a real catalogue file.
#include "FakeBitbucket.h"
#include "GitServer.h"
#include "JanelasSupport.h"
#include "liquibase/LiquibaseTestSupport.h"

#include "ui/UArtefatoScriptChangeSet.h"
#include "ui/UArtefatosModelos.h"
#include "ui/UBranchListView.h"
#include "ui/UGradeArtefatos.h"
#include "ui/UPreConditionTree.h"
#include "ui/UPropertyInspector.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The commit every published branch head points to. PublishBranch serves the source folders under
// it, and the grid's hash column must hold all 40 characters of it.
const QString C_HASH = u"fb522a6f08c7c7df337312e4e65ec1b57710672e"_s;
// The upper bound for each wait on the picker's worker, far above the 600 ms delay that one test
// sets.
constexpr int C_ESPERA_MS = 20000;

// Seeds project BRIM, version 3.0.1, a changeSet script carrying preconditions and a package
// script, and a Git descriptor for the project. The settings then aim the Git API at the fake
// server.
class BranchPicker : public JanelaFixture {
protected:
    BranchPicker()
    {
        catalogo.AddProject("BRIM");
        catalogo.AddVersion("BRIM", "3.0.1");
        // %_VERSAO_% is replaced by the version at generation, which the editor test checks as
        // context="release, 3.0.1".
        catalogo.AddScript("BRIM", "3.0.1", 2, 1, 1, "UPDATE CFG SET V = '%_VERSAO_%';\n/",
            {{"LIQUIBASE_CHANGESET_XML",
                u"<changeSet author=\"a\" context=\"release, %_VERSAO_%\"><preConditions onFail=\"HALT\"><and>"
                "<tableExists schemaName=\"\" tableName=\"CFG\"/><sqlCheck expectedResult=\"0\">SELECT 0 FROM DUAL"
                "</sqlCheck></and></preConditions></changeSet>"_s}});
        // The package script whose file PublishBranch serves under packages.
        catalogo.AddScript("BRIM", "3.0.1", 3, 4, 1, "PKG_CLIENTE.pck");
        catalogo.SetProjectLocation("BRIM",
            {{"CTRUN", uR"({"GIT":"x","project":"brim-db","repository":"halvorn","path":"db","branch":"main"})"_s}});
        // Overwrites the fixture's settings file, adding the [GIT] section so API calls reach the
        // fake server.
        WriteFile(exeDir.filePath("Brimlow.ini"),
            u"[SESSAO]\nLogonDatabase=%1\n[GIT]\nApiBase=%2\n"_s.arg(catalogo.File(), Server.Base()).toUtf8());
        // The static keeps the last output folder across tests. Clearing it keeps one test's
        // folder from seeding the next test's folder dialog.
        TFBranchListView::LGlobalCacheFileDirName().clear();
    }

    void PublishList(const QStringList& ANames)
    {
        // The list is served at this one exact target, page size included.
        Server.AnswerJson(Repo + u"/refs/branches?pagelen=50"_s, BranchListJson(ANames));
    }
    // The branch head of ABranch and the seven folders at its commit, the package listed.
    void PublishBranch(const QString& ABranch)
    {
        // Every branch published this way gets C_HASH as its head.
        Server.AnswerJson(
            Repo + u"/refs/branches/"_s + ABranch + u"?fields=name,target.hash,target.date,target.message"_s,
            BranchHeadJson(ABranch, C_HASH));
        // Listings sit under the head's hash and the descriptor's db path. Only packages holds a
        // file; the other six folders are published empty.
        const QString source = Repo + u"/src/"_s + C_HASH + u"/db/"_s;
        for (const QString& folder :
            {u"packages"_s, u"procedures"_s, u"triggers"_s, u"views"_s, u"views/modelo"_s, u"listasBI"_s, u"java"_s})
            PublishFolder(Server, source, folder,
                folder == u"packages"_s ? QList<TFakeFile> {{u"PKG_CLIENTE.pck"_s,
                    "CREATE OR REPLACE PACKAGE PKG_CLIENTE IS\r\nEND;\r\n/\r\n"}}
                                        : QList<TFakeFile> {});
    }

    // Opens the picker from the main window; APicker drives it while it is shown.
    void Gera(const QString& AProjeto, const QString& AVersao, std::function<void(TFBranchListView&)> APicker)
    {
        Abre();
        Visualiza(AProjeto, AVersao);
        // The picker is modal, so the test cannot drive it after the click returns. The queued
        // answer runs APicker while the dialog is up and hands back its result as the dialog's
        // outcome. Any other dialog fails the test and is rejected.
        UDialogos::SetNextAnswer([APicker](const UDialogos::TPedido& APedido) -> QVariant {
            auto* picker = qobject_cast<TFBranchListView*>(APedido.Dialogo);
            if (!picker) {
                ADD_FAILURE() << "not the branch picker";
                return int(QDialog::Rejected);
            }
            picker->show();
            APicker(*picker);
            return picker->result();
        });
        Clica("btnScripts_GerarLiquibase");
        // Zero pending answers shows the picker really came up and that every answer queued inside
        // APicker was used.
        EXPECT_EQ(UDialogos::RespostasPendentes(), 0);
    }

    TFakeBitbucket Server;
    QTemporaryDir OutDir;
    const QString Repo = RepoPath(u"halvorn"_s, u"brim-db"_s);
};

// True once the worker leaves working mode within C_ESPERA_MS. A timeout gives false, which the
// callers assert on.
bool Espera(TFBranchListView& APicker)
{
    return QTest::qWaitFor([&] { return !APicker.InWorkingMode(); }, C_ESPERA_MS);
}

QStringList Coluna(TFBranchListView& APicker, int AColuna)
{
    QStringList valores;
    for (int r = 0; r < APicker.Branches()->rowCount(); ++r)
        valores << APicker.Branches()->index(r, AColuna).data().toString();
    return valores;
}

QString Log(TFBranchListView& APicker)
{
    return APicker.Log()->toPlainText();
}

// The recorded requests are all those since the last LimpaPedidos, of every kind, so the kind
// filter is needed.
QList<UDialogos::TPedido> Pedidos(UDialogos::TTipoPedido ATipo)
{
    QList<UDialogos::TPedido> pedidos;
    for (const UDialogos::TPedido& p : UDialogos::Pedidos())
        if (p.Tipo == ATipo)
            pedidos << p;
    return pedidos;
}

} // namespace

TEST_F(BranchPicker, TheChosenBranchIsImposedAndTheChangelogWrittenThenTheFolderOpened)
{
    PublishList({u"main"_s, u"release-3"_s, u"feature/BB-7"_s});
    PublishBranch(u"release-3"_s);
    Gera("BRIM", "3.0.1", [&](TFBranchListView& p) {
        EXPECT_EQ(p.windowTitle(), "Branchs Disponibles en el Git");
        EXPECT_TRUE(p.Log()->isVisible());
        // The log is shown while the list loads and hidden once the list has arrived.
        ASSERT_TRUE(Espera(p));
        EXPECT_FALSE(p.Log()->isVisible());
        EXPECT_EQ(Coluna(p, TFBranchListView::ColName), QStringList({"main", "release-3", "feature/BB-7"}));
        // The hash column is hidden but still holds the full 40-character hash.
        EXPECT_EQ(Coluna(p, TFBranchListView::ColHash).value(1).size(), 40);
        EXPECT_EQ(Coluna(p, TFBranchListView::ColDate).value(0), "2018-09-21T14:09:51+00:00");
        EXPECT_TRUE(p.Grid()->isColumnHidden(TFBranchListView::ColHash));
        EXPECT_EQ(
            p.Branches()->headerData(TFBranchListView::ColMessage, Qt::Horizontal).toString(), "Branch / Message");
        // The first row starts out current, so selecting is possible at once.
        EXPECT_EQ(p.Grid()->currentIndex().row(), 0);
        EXPECT_TRUE(p.btnSelecionar()->isEnabled());
        // Picks release-3 through a cell of the message column; any column of the row selects the
        // branch.
        p.Grid()->setCurrentIndex(p.Branches()->index(1, TFBranchListView::ColMessage));
        // Queued before the click, so the folder dialog that selecting opens gets the output
        // folder.
        UDialogos::SetNextAnswer(OutDir.path());
        p.btnSelecionar()->click();
        // Selecting starts the worker again for the generation, and the dialog stays up until it
        // ends.
        EXPECT_TRUE(p.InWorkingMode());
        ASSERT_TRUE(Espera(p));
        EXPECT_EQ(p.SelectedRepo().BranchName, "release-3");
        EXPECT_TRUE(Log(p).contains("RepoBranch:release-3")) << Log(p).toStdString();
        EXPECT_EQ(p.result(), QDialog::Accepted);
    });
    const QString changelog = QDir(OutDir.path()).filePath("Script_3.0.1.xml");
    ASSERT_TRUE(QFileInfo::exists(changelog));
    EXPECT_TRUE(ReadFileBytes(changelog).contains("tableName=\"CFG\""));
    // The chosen folder is remembered in the static for the next folder dialog.
    EXPECT_EQ(TFBranchListView::LGlobalCacheFileDirName(), OutDir.path());
    const auto abertas = Pedidos(UDialogos::TTipoPedido::AbrePasta);
    ASSERT_EQ(abertas.size(), 1);
    // The open-folder request gets the path with forward slashes and a trailing slash.
    EXPECT_EQ(abertas[0].Texto, QDir::fromNativeSeparators(OutDir.path()) + "/");
    // The chosen branch's head was looked up after the list, not just listed.
    EXPECT_TRUE(Server.Targets().contains(
        Repo + u"/refs/branches/release-3?fields=name,target.hash,target.date,target.message"_s));
    EXPECT_VALID_CHANGELOG(changelog);
    // The same status-bar line as the other generators.
    EXPECT_EQ(Item<QLabel>("painelMensagem")->text(),
        u"Geração concluída em %1: %2 arquivo(s)"_s.arg(QDir::toNativeSeparators(OutDir.path() + u"/"_s))
            .arg(QDir(OutDir.path()).entryList(QDir::Files).size()));
}

TEST_F(BranchPicker, LogLinesAppearWhileTheWorkerWaitsAndClosingIsRefusedUntilItEnds)
{
    PublishList({u"main"_s});
    // A 600 ms delay on each answer keeps the worker busy long enough for log lines to appear
    // before the list does.
    Server.SetDelay(600);
    Gera("BRIM", "3.0.1", [&](TFBranchListView& p) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Log(p).contains("Extraindo BranchListInfo"); }, C_ESPERA_MS));
        EXPECT_TRUE(p.InWorkingMode()) << "the line came before the answer";
        EXPECT_TRUE(Log(p).startsWith("carregando...\n"));
        // While the worker runs, both reject and close are refused and the dialog stays visible.
        p.reject();
        p.close();
        EXPECT_TRUE(p.isVisible());
        ASSERT_TRUE(Espera(p));
        // Once the worker has ended, Cancel closes the picker as rejected.
        p.findChild<QPushButton*>("btnCancel")->click();
        EXPECT_FALSE(p.isVisible());
        EXPECT_EQ(p.result(), QDialog::Rejected);
    });
}

TEST_F(BranchPicker, AServerErrorIsShownInTheLogAndNothingCanBePicked)
{
    // Each case pairs a server answer with text the log must then contain. A missing credential
    // and a network failure share one message.
    const struct {
        const char* Caso;
        TFakeBitbucket::TAnswer Resposta;
        const char* Mensagem;
    } casos[] = {
        {"no credential", {401, "Unauthorized", "text/plain", false}, "Repository no existe/API retornou null"},
        {"network", {200, {}, "application/json", true}, "Repository no existe/API retornou null"},
        {"error document", {404, ErrorJson(u"Repository not found"_s), "application/json", false}, "values"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        // Cleared for each case, so the message check below covers only this case.
        UDialogos::LimpaPedidos();
        Server.Answer(Repo + u"/refs/branches?pagelen=50"_s, c.Resposta);
        Gera("BRIM", "3.0.1", [&](TFBranchListView& p) {
            ASSERT_TRUE(Espera(p));
            EXPECT_TRUE(p.Log()->isVisible());
            EXPECT_TRUE(Log(p).contains(QLatin1String(c.Mensagem))) << Log(p).toStdString();
            EXPECT_EQ(p.Branches()->rowCount(), 0);
            EXPECT_FALSE(p.btnSelecionar()->isEnabled());
            p.reject();
            EXPECT_FALSE(p.isVisible());
        });
        // Server errors go to the log only, with no message dialog.
        EXPECT_TRUE(Pedidos(UDialogos::TTipoPedido::Mensagem).isEmpty());
    }
}

TEST_F(BranchPicker, AnUnknownBranchFailsTheGenerationInTheLogWithoutOpeningTheFolder)
{
    // The listed branch's head is never published, so the generation fails after selection.
    PublishList({u"gone"_s});
    Gera("BRIM", "3.0.1", [&](TFBranchListView& p) {
        ASSERT_TRUE(Espera(p));
        UDialogos::SetNextAnswer(OutDir.path());
        // Calls the slot directly; the only row is already current.
        p.btnSelecionarClick();
        ASSERT_TRUE(Espera(p));
        EXPECT_TRUE(p.Log()->isVisible());
        EXPECT_TRUE(p.isVisible());
        EXPECT_TRUE(Log(p).contains("RepoBranch:gone")) << Log(p).toStdString();
        const auto mensagens = Pedidos(UDialogos::TTipoPedido::Mensagem);
        ASSERT_EQ(mensagens.size(), 1);
        EXPECT_EQ(mensagens[0].Titulo, "Brimlow");
        // The message dialog's text is also the last thing in the log.
        EXPECT_TRUE(Log(p).endsWith(mensagens[0].Texto)) << Log(p).toStdString();
        p.reject();
    });
    // A failed generation asks to open no folder and leaves the status bar empty.
    EXPECT_TRUE(Pedidos(UDialogos::TTipoPedido::AbrePasta).isEmpty());
    EXPECT_EQ(Item<QLabel>("painelMensagem")->text(), "") << "nothing was generated";
}

TEST_F(BranchPicker, NoBranchesLeavesTheGridEmptyAndSelectingDoesNothing)
{
    PublishList({});
    Gera("BRIM", "3.0.1", [&](TFBranchListView& p) {
        ASSERT_TRUE(Espera(p));
        EXPECT_EQ(p.Branches()->rowCount(), 0);
        EXPECT_FALSE(p.btnSelecionar()->isEnabled());
        // With no rows, the slot returns before asking for a folder.
        p.btnSelecionarClick();
        EXPECT_TRUE(Pedidos(UDialogos::TTipoPedido::Pasta).isEmpty());
        p.reject();
    });
}

TEST_F(BranchPicker, CancellingTheFolderGeneratesNothingAndTheNextDialogStartsAtTheLastFolder)
{
    PublishList({u"release-3"_s});
    PublishBranch(u"release-3"_s);
    // Seeds the remembered folder, which the folder dialog must then start from.
    TFBranchListView::LGlobalCacheFileDirName() = OutDir.path();
    Gera("BRIM", "3.0.1", [&](TFBranchListView& p) {
        ASSERT_TRUE(Espera(p));
        // An empty answer acts as a cancelled folder dialog: no worker starts and the picker stays
        // up.
        UDialogos::SetNextAnswer(QString());
        p.btnSelecionarClick();
        EXPECT_FALSE(p.InWorkingMode());
        EXPECT_TRUE(p.isVisible());
        p.reject();
    });
    const auto pastas = Pedidos(UDialogos::TTipoPedido::Pasta);
    ASSERT_EQ(pastas.size(), 1);
    // The folder dialog was offered the remembered folder.
    EXPECT_EQ(pastas[0].Texto, OutDir.path());
    EXPECT_TRUE(QDir(OutDir.path()).isEmpty());
}

TEST_F(BranchPicker, ALocalFolderProjectHasNoBranchesAndGoesStraightToTheGeneration)
{
    QTemporaryDir fontes;
    QDir(fontes.path()).mkpath("packages");
    WriteFile(QDir(fontes.path()).filePath("packages/PKG_CLIENTE.pck"), "CREATE PACKAGE PKG_CLIENTE IS\nEND;\n/\n");
    // A version-level file URL. The fake server gets no request, so this location is used rather
    // than the project's Git descriptor.
    catalogo.SetVersionLocation("BRIM", "3.0.1", {{"CTRUN", QUrl::fromLocalFile(fontes.path()).toString()}});
    Gera("BRIM", "3.0.1", [&](TFBranchListView& p) {
        UDialogos::SetNextAnswer(OutDir.path());
        // The test makes no selection: with no branches, the picker goes on to the folder dialog
        // and the generation by itself.
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.result() == QDialog::Accepted; }, C_ESPERA_MS))
            << Log(p).toStdString();
        EXPECT_TRUE(Log(p).contains("não há branches")) << Log(p).toStdString();
        EXPECT_EQ(p.SelectedRepo().BranchName, "");
    });
    EXPECT_TRUE(Server.Targets().isEmpty());
    EXPECT_VALID_CHANGELOG(QDir(OutDir.path()).filePath("Script_3.0.1.xml"));
}

TEST_F(BranchPicker, AFolderTheFileManagerCannotOpenIsToldInTheStatusBar)
{
    QTemporaryDir fontes;
    QDir(fontes.path()).mkpath("packages");
    WriteFile(QDir(fontes.path()).filePath("packages/PKG_CLIENTE.pck"), "CREATE PACKAGE PKG_CLIENTE IS\nEND;\n/\n");
    catalogo.SetVersionLocation("BRIM", "3.0.1", {{"CTRUN", QUrl::fromLocalFile(fontes.path()).toString()}});
    Gera("BRIM", "3.0.1", [&](TFBranchListView& p) {
        UDialogos::SetNextAnswer(OutDir.path());
        // The second queued answer makes the open-folder request fail, which the status bar
        // reports after the file count.
        UDialogos::SetNextAnswer(false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.result() == QDialog::Accepted; }, C_ESPERA_MS))
            << Log(p).toStdString();
    });
    // %1 appears twice in the text, so both places get the same native path.
    const QString pasta = QDir::toNativeSeparators(OutDir.path() + u"/"_s);
    EXPECT_EQ(Item<QLabel>("painelMensagem")->text(),
        u"Geração concluída em %1: %2 arquivo(s) (não foi possível abrir o gerenciador de arquivos na pasta %1)"_s
            .arg(pasta)
            .arg(QDir(OutDir.path()).entryList(QDir::Files).size()));
}

TEST_F(BranchPicker, AProjectWithoutLocationIsToldToConfigureIt)
{
    // NOLOC gets no SCRURLP or SCRURLV row.
    catalogo.AddProject("NOLOC");
    catalogo.AddVersion("NOLOC", "1.0");
    Gera("NOLOC", "1.0", [&](TFBranchListView& p) {
        ASSERT_TRUE(Espera(p));
        EXPECT_TRUE(Log(p).contains("Git Repo não encontrado!! Configure o Projeto!!")) << Log(p).toStdString();
        EXPECT_TRUE(Pedidos(UDialogos::TTipoPedido::Pasta).isEmpty());
        p.reject();
    });
}

// A person's way through both windows: the changeSet edited and saved, then the changelog
// generated from a chosen branch carries it.
TEST_F(BranchPicker, AChangeSetEditedInTheEditorReachesTheChangelogOfTheChosenBranch)
{
    PublishList({u"main"_s, u"release-3"_s});
    PublishBranch(u"release-3"_s);
    Abre();
    TFArtefatos* janela = Visualiza("BRIM", "3.0.1");
    // Selects the first child under the second top-level row of the scripts tree; the editor opens
    // that script's changeSet.
    const QModelIndex pacote = janela->Scripts()->index(0, 0, janela->Scripts()->index(1, 0));
    janela->GridScripts()->SetAtual(pacote);
    UDialogos::SetNextAnswer([](const UDialogos::TPedido& APedido) -> QVariant {
        auto* e = qobject_cast<TFArtefatoScriptChangeSet*>(APedido.Dialogo);
        if (!e)
            return int(QDialog::Rejected);
        e->show();
        e->lvPreConditions()->setCurrentIndex(e->PreConditions()->index(0, 0));
        e->popupCondicinalClick(pcAnd);
        // Keeps the and group's index, because adding tableExists changes the current item. Going
        // back to the group places sqlCheck beside tableExists.
        const QPersistentModelIndex e_ = e->lvPreConditions()->currentIndex();
        e->popupCondicinalClick(pcTableExists);
        TPropertyModel* propriedades = e->Inspector()->Model();
        // Rows 0 and 1 of the inspector become schema ERP and table CLIENTES, as the changelog
        // check expects.
        propriedades->setData(propriedades->index(0, 1), "ERP");
        propriedades->setData(propriedades->index(1, 1), "CLIENTES");
        e->lvPreConditions()->setCurrentIndex(e_);
        e->popupCondicinalClick(pcSqlCheck);
        // For sqlCheck, rows 0 and 1 are the expected result and the SQL.
        propriedades->setData(propriedades->index(0, 1), "1");
        propriedades->setData(propriedades->index(1, 1), "SELECT COUNT(*) FROM CLIENTES");
        e->findChild<QPushButton*>("btnGravar")->click();
        return e->result();
    });
    Clica("btnViewChangeSet");
    // The cell is found again by row id and must hold the saved XML before any generation.
    const QModelIndex celula = janela->Scripts()->IndexDe(
        janela->Scripts()->Linha(janela->GridScripts()->Atual())->RowId, TScriptsModel::ColLiquibase);
    EXPECT_TRUE(celula.data(Qt::EditRole).toString().contains("tableName=\"CLIENTES\""));

    // Drives the picker as Gera does, but without Gera's own checks.
    UDialogos::SetNextAnswer([&](const UDialogos::TPedido& APedido) -> QVariant {
        auto* p = qobject_cast<TFBranchListView*>(APedido.Dialogo);
        if (!p)
            return int(QDialog::Rejected);
        p->show();
        EXPECT_TRUE(Espera(*p));
        p->Grid()->setCurrentIndex(p->Branches()->index(1, TFBranchListView::ColMessage));
        UDialogos::SetNextAnswer(OutDir.path());
        p->btnSelecionarClick();
        EXPECT_TRUE(Espera(*p));
        return p->result();
    });
    Clica("btnScripts_GerarLiquibase");
    const QString changelog = QDir(OutDir.path()).filePath("Script_3.0.1.xml");
    const QByteArray texto = ReadFileBytes(changelog);
    // The saved preconditions reach the file, and the version is still substituted in the context.
    EXPECT_TRUE(texto.contains("<tableExists schemaName=\"ERP\" tableName=\"CLIENTES\" />")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("<sqlCheck expectedResult=\"1\">SELECT COUNT(*) FROM CLIENTES</sqlCheck>"));
    EXPECT_TRUE(texto.contains("context=\"release, 3.0.1\""));
    EXPECT_EQ(Pedidos(UDialogos::TTipoPedido::AbrePasta).size(), 1);
    EXPECT_VALID_CHANGELOG(changelog);
}

// A project whose descriptor names a remote: its branches come through Git's own protocol,
// from the loopback git http-backend, and the chosen one is generated.
TEST_F(BranchPicker, AGitRemoteListsItsBranchesThroughGitsProtocol)
{
    TGitServer git;
    const QByteArray pacote = "CREATE OR REPLACE PACKAGE PKG_CLIENTE IS\r\nEND;\r\n/\r\n";
    // Git keeps no empty folders, so each folder other than packages gets a .keep file.
    QMap<QString, QByteArray> arvore;
    for (const QString& folder :
        {u"procedures"_s, u"triggers"_s, u"views"_s, u"views/modelo"_s, u"listasBI"_s, u"java"_s})
        arvore[u"db/"_s + folder + u"/.keep"_s] = "";
    arvore[u"db/packages/PKG_CLIENTE.pck"_s] = pacote;
    git.Commit(u"picker"_s, u"main"_s, arvore, u"base"_s);
    // The hash returned here is what the grid must show for release-3.
    const QString release = git.Commit(u"picker"_s, u"release-3"_s, {}, u"Release 3"_s);
    // Points BRIM at the git remote in place of the fake API.
    catalogo.Session().Execute(u"UPDATE SCRURLP SET CTRUNURLP = :R WHERE CIDPROJ = 'BRIM'"_s,
        {{u"R"_s, uR"({"remote":"%1","path":"db","branch":"main"})"_s.arg(git.Url(u"picker"_s))}});
    const QTemporaryDir cache;
    const QByteArray antes = qgetenv("XDG_CACHE_HOME");
    // The cache goes into a temporary folder for this run, and the old value is put back after the
    // dialog.
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    Gera("BRIM", "3.0.1", [&](TFBranchListView& p) {
        ASSERT_TRUE(Espera(p));
        EXPECT_EQ(Coluna(p, TFBranchListView::ColName), QStringList({"main", "release-3"}));
        EXPECT_EQ(Coluna(p, TFBranchListView::ColHash).value(1), release);
        EXPECT_EQ(Coluna(p, TFBranchListView::ColMessage).value(1).trimmed(), "Release 3");
        p.Grid()->setCurrentIndex(p.Branches()->index(1, TFBranchListView::ColName));
        UDialogos::SetNextAnswer(OutDir.path());
        p.btnSelecionar()->click();
        ASSERT_TRUE(Espera(p));
        EXPECT_TRUE(Log(p).contains("RepoBranch:release-3")) << Log(p).toStdString();
        EXPECT_TRUE(Log(p).contains("Git fetch @ " + git.Url(u"picker"_s) + " [release-3]")) << Log(p).toStdString();
        EXPECT_EQ(p.result(), QDialog::Accepted);
    });
    qputenv("XDG_CACHE_HOME", antes);
    EXPECT_VALID_CHANGELOG(QDir(OutDir.path()).filePath("Script_3.0.1.xml"));
    // The fake API gets no request at all.
    EXPECT_TRUE(Server.Targets().isEmpty());
}
