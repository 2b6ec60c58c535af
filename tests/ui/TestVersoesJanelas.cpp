// The project and version dialogs, the merge, "Apaga e Cria" and the search window, driven
// from the main window offscreen; every modal answered in advance through the wrapper.
#include "JanelasSupport.h"

#include "catalogue/UOcorrencias.h"
#include "repositories/UArtefatosRepository.h"
#include "ui/UArtefatosModelos.h"
#include "ui/UEditorData.h"
#include "ui/UEditorMemo.h"
#include "ui/UOcorrencias.h"
#include "ui/UProjetos.h"
#include "ui/UVersoes.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using UDialogos::TPedido;
using UDialogos::TTipoPedido;

// Drives the project and version dialogs, the merge, the frame renewal, revision generation and
// the search window through the main window. Each modal dialog is answered by a callback that is
// queued in UDialogos before the click that opens it. The constructor writes an ini file that
// points the session at the catalogue file and gives a default repository base. It then seeds
// project PROJ with versions 1.0 and 2.0, two block 2 scripts in 2.0 and a change log entry.
// Responde queues the callbacks, Filho and Pressiona reach named children, and Mensagens keeps the
// message boxes, which the tests compare with what Consulta reads back from the tables.
class VersoesJanelasTest : public JanelaFixture {
protected:
    VersoesJanelasTest()
    {
        // The default base written here is what the repository memo and new location rows start
        // from, as the dialog tests below expect.
        WriteFile(exeDir.filePath("Brimlow.ini"),
            ("[SESSAO]\nLogonDatabase=" + catalogo.File() + "\n[SVN]\nDefaultBaseUrl=http://svn.local/erp\n").toUtf8());
        catalogo.AddProject("PROJ");
        catalogo.AddVersion("PROJ", "1.0");
        catalogo.AddVersion("PROJ", "2.0");
        // The accented uppercase text is what the search for the lowercase word "atenção" has to
        // find.
        catalogo.AddScript("PROJ", "2.0", 2, 1, 1, "UPDATE AVISO SET TEXTO = 'ATENÇÃO';");
        catalogo.AddScript("PROJ", "2.0", 2, 1, 2, "delete x;", {{"DDATASCRI", "2025-01-01 00:00:00"}});
        catalogo.AddChangeLog("PROJ", "2.0", 1, "N", {}, "entrada");
    }

    // Answers the next modal dialog with AAcao (which fills it and presses its buttons) and
    // gives back the dialog's result.
    template <class TDialogo> void Responde(std::function<void(TDialogo&)> AAcao)
    {
        // The callback runs when the code under test shows the dialog modally. It returns the
        // dialog's result, so a dialog closed by OK yields Accepted and the caller continues as if
        // a user had clicked.
        UDialogos::SetNextAnswer([AAcao](const TPedido& APedido) -> QVariant {
            auto* dialogo = qobject_cast<TDialogo*>(APedido.Dialogo);
            EXPECT_NE(dialogo, nullptr);
            // A dialog of another type counts as a failure and is answered Rejected, so the code
            // under test takes its cancel path.
            if (!dialogo)
                return int(QDialog::Rejected);
            AAcao(*dialogo);
            return dialogo->result();
        });
    }
    template <class T = QWidget> static T* Filho(QWidget& ADialogo, const char* ANome)
    {
        // Looks the child up by object name; the streamed name tells which child was missing.
        T* filho = ADialogo.findChild<T*>(QLatin1String(ANome));
        EXPECT_NE(filho, nullptr) << ANome;
        return filho;
    }
    static void Pressiona(QWidget& ADialogo, const char* ABotao) { Filho<QPushButton>(ADialogo, ABotao)->click(); }
    // Keeps only message-box requests, so answered dialogs and file prompts do not change the
    // counts the tests check.
    QList<TPedido> Mensagens() const
    {
        QList<TPedido> mensagens;
        for (const TPedido& pedido : UDialogos::Pedidos())
            if (pedido.Tipo == TTipoPedido::Mensagem)
                mensagens << pedido;
        return mensagens;
    }
};

TEST_F(VersoesJanelasTest, NewVersionGetsItsFrameAndIsSelectedWithoutOwnLocations)
{
    Abre();
    Responde<TFVersoes>([](TFVersoes& d) {
        EXPECT_EQ(d.windowTitle(), "Versões");
        EXPECT_TRUE(Filho(d, "editId")->isEnabled());
        EXPECT_FALSE(Filho(d, "rgSituacao")->isEnabled());
        auto* ck = Filho<QCheckBox>(d, "ckUtilizaConfProjeto");
        EXPECT_TRUE(ck->isChecked());
        EXPECT_TRUE(ck->isEnabled());
        EXPECT_FALSE(Filho(d, "grupoUrls")->isEnabled());
        // Unchecked and checked again: the inserted location row is dropped.
        ck->click();
        EXPECT_TRUE(Filho(d, "grupoUrls")->isEnabled());
        // With the box off, the memo starts from the base given in the ini.
        EXPECT_EQ(Filho<TEditorMemo>(d, "editRepoInfo")->Texto(), "http://svn.local/erp");
        ck->click();
        EXPECT_FALSE(Filho(d, "grupoUrls")->isEnabled());
        Filho<QLineEdit>(d, "editId")->setText("3.0");
        Filho<QLineEdit>(d, "editDependencia")->setText("2.0");
        Pressiona(d, "btnOK");
    });
    Clica("btnNovaVersao");
    // No pending answers shows that the dialog was shown and used the queued callback.
    EXPECT_EQ(UDialogos::RespostasPendentes(), 0);
    EXPECT_EQ(Consulta("SELECT CIDDPVERS, CSITUVERS FROM SCRVERS WHERE CIDVERS = '3.0'"), QStringList({"2.0|A"}));
    // The new version gets its frame: rows in blocks 1 and 6 recorded under ADMIN. Nothing is
    // copied from 2.0's block 2.
    EXPECT_EQ(Consulta("SELECT CIDBLOC, NORDESCRI, CIDTIPS, CLOGIUSUA FROM SCRSCRI WHERE CIDVERS = '3.0' "
                       "ORDER BY CIDBLOC, NORDESCRI"),
        QStringList({"1|1|2|ADMIN", "1|2|2|ADMIN", "6|1|2|ADMIN"}));
    // The box ended checked, so no location row of the version is stored.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SCRURLV"), QStringList({"0"}));
    EXPECT_EQ(Combo("comboVersoes")->Valor(), QVariant("3.0"));
}

TEST_F(VersoesJanelasTest, UncheckingTheBoxStoresADefaultLocationRowOfTheVersion)
{
    Abre();
    Responde<TFVersoes>([](TFVersoes& d) {
        Filho<QCheckBox>(d, "ckUtilizaConfProjeto")->click();
        Filho<QLineEdit>(d, "editId")->setText("3.0");
        Filho<QLineEdit>(d, "editJava")->setText("jars");
        Pressiona(d, "btnOK");
    });
    Clica("btnNovaVersao");
    // The version's row holds version, project, the ini base, the default folder names, and the
    // typed jar folder last.
    EXPECT_EQ(Consulta("SELECT * FROM SCRURLV"),
        QStringList({"3.0|PROJ|http://svn.local/erp|packages|procedures|triggers|views|views/modelo|listasBI|jars"}));

    // Editing it: its own row is shown for editing and the box is off.
    Responde<TFVersoes>([](TFVersoes& d) {
        // When editing, the identifier and the box are locked, and the version's own row fills the
        // URL group.
        EXPECT_FALSE(Filho(d, "editId")->isEnabled());
        EXPECT_TRUE(Filho(d, "rgSituacao")->isEnabled());
        EXPECT_FALSE(Filho(d, "ckUtilizaConfProjeto")->isEnabled());
        EXPECT_TRUE(Filho(d, "grupoUrls")->isEnabled());
        EXPECT_EQ(Filho<QLineEdit>(d, "editJava")->text(), "jars");
        Filho<QLineEdit>(d, "editViews")->setText("visoes");
        Pressiona(d, "btnOK");
    });
    Clica("btnEditVersao");
    EXPECT_EQ(Consulta("SELECT CVIEWURLV FROM SCRURLV"), QStringList({"visoes"}));
    EXPECT_EQ(Combo("comboVersoes")->Valor(), QVariant("3.0"));
}

TEST_F(VersoesJanelasTest, ARefusedPostShowsTheMessageAndKeepsTheDialogOpenWithWhatWasTyped)
{
    Abre();
    // Snapshot of the versions, compared at the end to prove that no refused attempt changed them.
    const QStringList antes = Consulta("SELECT * FROM SCRVERS ORDER BY CIDVERS");
    Responde<TFVersoes>([](TFVersoes& d) {
        Filho<QLineEdit>(d, "editId")->setText("2.0");
        Pressiona(d, "btnOK");
        // The result stays Rejected and the typed identifier is still there, so the dialog stays
        // open for correction after the refusal.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(Filho<QLineEdit>(d, "editId")->text(), "2.0");
        Filho<QLineEdit>(d, "editId")->setText("  ");
        Pressiona(d, "btnOK");
        // The identifier names every output file of the version.
        Filho<QLineEdit>(d, "editId")->setText("../../zz");
        Pressiona(d, "btnOK");
        // Cancel is what finally ends the modal loop after the three refused attempts.
        Pressiona(d, "btnCancel");
    });
    Clica("btnNovaVersao");
    const QList<TPedido> mensagens = Mensagens();
    // One message per refused OK, in the order they were pressed.
    ASSERT_EQ(mensagens.size(), 3);
    EXPECT_EQ(mensagens[0].Texto, "A versão 2.0 do projeto PROJ já existe.");
    EXPECT_EQ(mensagens[1].Texto, "Informe o identificador da versão.");
    EXPECT_EQ(mensagens[2].Texto,
        "O identificador da versão não pode ter barras, \"..\", caracteres de controle nem brancos no início ou no "
        "fim.");
    EXPECT_EQ(Consulta("SELECT * FROM SCRVERS ORDER BY CIDVERS"), antes);
    // None of the attempts created frame rows.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SCRSCRI WHERE CLOGIUSUA = 'ADMIN'"), QStringList({"0"}));
}

TEST_F(VersoesJanelasTest, ProjectDialogStoresTheProjectWithItsLocationsAndHowToGitFillsTheRoot)
{
    Abre();
    Responde<TFProjetos>([](TFProjetos& d) {
        EXPECT_EQ(d.windowTitle(), "Projetos");
        EXPECT_TRUE(Filho(d, "editId")->isEnabled());
        EXPECT_FALSE(Filho(d, "rgSituacao")->isEnabled());
        EXPECT_EQ(Filho<QPushButton>(d, "btnGit")->toolTip(), "Preenche o Link ");
        EXPECT_EQ(Filho<TEditorMemo>(d, "editRepoInfo")->Texto(), "http://svn.local/erp");
        Filho<QLineEdit>(d, "editId")->setText("NOVO");
        Filho<QLineEdit>(d, "editDescricao")->setText("Projeto novo");
        // btnGit puts the template in the memo, opens it and copies it to the clipboard, and one
        // information message announces this.
        Pressiona(d, "btnGit");
        EXPECT_TRUE(Filho<TEditorMemo>(d, "editRepoInfo")->MemoAberto());
        Pressiona(d, "btnOK");
    });
    Clica("btnNovoProjeto");
    // Columns are id, description and situation; a new project gets situation A.
    EXPECT_EQ(Consulta("SELECT * FROM SCRPROJ WHERE CIDPROJ = 'NOVO'"), QStringList({"NOVO|Projeto novo|A"}));
    // The root column holds the template as left in the memo, and the scripts folder takes its
    // default.
    EXPECT_EQ(Consulta("SELECT CTRUNURLP, CSCRIURLP FROM SCRURLP WHERE CIDPROJ = 'NOVO'"),
        QStringList({GitTemplate() + "|listasBI"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), GitTemplate());
    const QList<TPedido> mensagens = Mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].Titulo, "Template GIT");
    EXPECT_EQ(mensagens[0].Icone, QMessageBox::Information);
    EXPECT_EQ(mensagens[0].Texto,
        "Template Git-JSON Copiado para a Área de Transferência e Editor!\r"
        "!!AJUSTE!!! o template no campo para confirmar ->:  \r\r"
            + GitTemplate());
    EXPECT_EQ(Combo("comboProjeto")->Valor(), QVariant("NOVO")) << "the new project is shown";
    EXPECT_EQ(Combo("comboProjeto")->currentText(), "NOVO");
    // The combo now lists PROJ and NOVO, with NOVO current.
    EXPECT_EQ(Combo("comboProjeto")->Linhas(), 2);
}

TEST_F(VersoesJanelasTest, EditingAProjectWithoutLocationsCreatesTheDefaultsAndHowToGitThenCancelKeepsTheRoot)
{
    // PROJ starts with a location row whose root has a distinct value, so any overwrite would
    // show.
    catalogo.SetProjectLocation("PROJ", {{"CTRUN", "http://antes"}});
    Abre();
    Responde<TFProjetos>([](TFProjetos& d) {
        Pressiona(d, "btnGit");
        // Cancel after btnGit leaves the stored root untouched.
        Pressiona(d, "btnCancel");
    });
    Clica("btnEditProjeto");
    EXPECT_EQ(Consulta("SELECT CTRUNURLP FROM SCRURLP"), QStringList({"http://antes"}));

    // With the location row gone, pressing OK in the edit dialog creates one from the defaults.
    catalogo.Session().Execute("DELETE FROM SCRURLP");
    Responde<TFProjetos>([](TFProjetos& d) {
        EXPECT_FALSE(Filho(d, "editId")->isEnabled());
        EXPECT_TRUE(Filho(d, "rgSituacao")->isEnabled());
        // The second situation button stores I.
        Filho<QGroupBox>(d, "rgSituacao")->findChildren<QRadioButton*>()[1]->click();
        Pressiona(d, "btnOK");
    });
    Clica("btnEditProjeto");
    // The default row ends in java, unlike the jars typed into the version test.
    EXPECT_EQ(Consulta("SELECT * FROM SCRURLP"),
        QStringList({"PROJ|http://svn.local/erp|packages|procedures|triggers|views|views/modelo|listasBI|java"}));
    EXPECT_EQ(Consulta("SELECT CSITUPROJ FROM SCRPROJ"), QStringList({"I"}));
}

TEST_F(VersoesJanelasTest, MergeAsksFirstAndRefusesTheSameVersion)
{
    Abre();
    // The artifacts window shows 1.0 and is the merge target; the combo picks the source.
    Visualiza("PROJ", "1.0");
    // The source and the target are both 1.0, so the merge is refused with a warning.
    Combo("comboVersoes")->SetValor("1.0");
    Clica("btnVersaoExport");
    ASSERT_EQ(Mensagens().size(), 1);
    EXPECT_EQ(Mensagens()[0].Titulo, "Aviso");
    EXPECT_EQ(Mensagens()[0].Icone, QMessageBox::Warning);
    EXPECT_EQ(Mensagens()[0].Texto, "Não é possivel exportar um Projeto/Versão para ele mesmo!");

    UDialogos::LimpaPedidos();
    Combo("comboVersoes")->SetValor("2.0");
    // Answering No to the confirmation copies nothing.
    UDialogos::SetNextAnswer(int(QMessageBox::No));
    Clica("btnVersaoExport");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SCRSCRI WHERE CIDVERS = '1.0'"), QStringList({"0"}));
    ASSERT_EQ(Mensagens().size(), 1);
    EXPECT_EQ(Mensagens()[0].Titulo, "Duvida");
    EXPECT_EQ(Mensagens()[0].Texto,
        "Confirma o Merge dos artefatos de [PROJ/2.0] para [PROJ/1.0]?\r\n(Esta ação irá "
        "copiar os scripts de A para B, Ignorando blocos Inicial e Final)");

    UDialogos::SetNextAnswer(int(QMessageBox::Yes));
    Clica("btnVersaoExport");
    // Answering Yes copies 2.0's two block 2 scripts into 1.0.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SCRSCRI WHERE CIDVERS = '1.0'"), QStringList({"2"}));
    EXPECT_EQ(main->FormAtivo()->Scripts()->Total(), 2) << "the window's lists are refreshed";
}

TEST_F(VersoesJanelasTest, ApagaECriaRenewsTheFrameOfTheSelectedVersion)
{
    catalogo.AddScript("PROJ", "2.0", 1, 1, 1, "antigo");
    Abre();
    // Acts on the version selected when the main window opens, 2.0. The old block 1 row is
    // replaced.
    Clica("btnApagaecria");
    // The rebuilt frame has two type 1 rows in block 1 and one type 2 row in block 6.
    EXPECT_EQ(Consulta("SELECT CIDBLOC, NORDESCRI, CIDTIPS FROM SCRSCRI WHERE CIDBLOC IN (1, 6) ORDER BY 1, 2"),
        QStringList({"1|1|1", "1|2|1", "6|1|2"}));
}

TEST_F(VersoesJanelasTest, GeraRevisoesRenewsTheFrameOfEveryVersionItExports)
{
    catalogo.AddVersion("PROJ", "17.1.1");
    catalogo.AddScript("PROJ", "17.1.1", 1, 1, 1, "antigo");
    catalogo.AddScript("PROJ", "17.1.1", 1, 1, 2, "antigo 2");
    Abre();
    const QTemporaryDir saida;
    // The queued answer is the output folder chosen in the folder prompt.
    UDialogos::SetNextAnswer(saida.path());
    ClicaEEspera("btnGeraRevisoes");
    EXPECT_EQ(
        Consulta("SELECT CIDVERS, CIDBLOC, NORDESCRI, CIDTIPS FROM SCRSCRI WHERE CIDBLOC IN (1, 6) ORDER BY 1, 2, 3"),
        QStringList({"17.1.1|1|1|1", "17.1.1|1|2|1", "17.1.1|6|1|2"}));
    EXPECT_TRUE(QFileInfo::exists(saida.filePath("changeLogNew.xml")));
    // Each exported version gets its own folder holding its script file.
    EXPECT_TRUE(QFileInfo::exists(saida.filePath("Tessmar_17.1.1/Script_17.1.1.xml")));
    EXPECT_TRUE(Mensagens().isEmpty());
}

TEST_F(VersoesJanelasTest, LocalizarShowsTheMatchesNewestFirstOrNoneAtAll)
{
    Abre();
    // Two words are searched. Each script matching either word is listed, and the lowercase
    // accented word matches the uppercase text.
    Item<QLineEdit>("txtSQL")->setText("atenção delete");
    QStringList linhas;
    Responde<TFormOcorrencias>([&](TFormOcorrencias& d) {
        EXPECT_EQ(d.windowTitle(), "Ocorrências");
        TOcorrenciasModel* modelo = d.Modelo();
        QStringList titulos;
        for (int c = 0; c < modelo->columnCount(); ++c)
            titulos << modelo->headerData(c, Qt::Horizontal).toString();
        linhas << titulos.join('|');
        for (int r = 0; r < modelo->rowCount(); ++r) {
            QStringList valores;
            for (int c = 0; c < modelo->columnCount(); ++c)
                valores << modelo->index(r, c).data().toString();
            linhas << valores.join('|');
        }
        EXPECT_TRUE(d.Vazio()->isHidden());
        // Row 0, the newest, is the delete command. The memo keeps a horizontal scroll bar instead
        // of wrapping long commands.
        d.MostraComando(0);
        EXPECT_EQ(d.Memo()->toPlainText(), "delete x;");
        EXPECT_EQ(d.Memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    });
    Clica("btnLocalizar");
    EXPECT_EQ(linhas,
        QStringList(
            {"Versão|Projeto|Bloco|Tipo|Usuário|Chamado|Demanda|Comando", "2.0|PROJ|2-CORPO|DML|user01|0|0|delete x;",
                "2.0|PROJ|2-CORPO|DML|user01|0|0|UPDATE AVISO SET TEXTO = 'ATENÇÃO';"}));

    // With no match, the window still opens with an empty model and shows the empty-result label.
    Item<QLineEdit>("txtSQL")->setText("nada disso");
    QString vazio;
    Responde<TFormOcorrencias>([&](TFormOcorrencias& d) {
        EXPECT_EQ(d.Modelo()->rowCount(), 0);
        EXPECT_FALSE(d.Vazio()->isHidden());
        vazio = d.Vazio()->text();
    });
    Clica("btnLocalizar");
    EXPECT_EQ(vazio, "<Nenhuma ocorrência>");

    UDialogos::LimpaPedidos();
    // A text of blanks only opens no window and shows no message.
    Item<QLineEdit>("txtSQL")->setText("   ");
    Clica("btnLocalizar");
    EXPECT_TRUE(UDialogos::Pedidos().isEmpty()) << "blanks only: nothing happens";
}

// ---------------------------------------------------------------------------------------
// What the selectors show is what the commands act on

TEST_F(VersoesJanelasTest, AfterEditingTheSecondProjectTheSelectorsShowItAndTheCommandsActOnIt)
{
    catalogo.AddProject("VELHO", "I");
    catalogo.AddVersion("VELHO", "5.0");
    Abre();
    TLookupCombo* projeto = Combo("comboProjeto");
    TLookupCombo* versao = Combo("comboVersoes");
    projeto->SetValor(QString("VELHO"));
    Responde<TFProjetos>([](TFProjetos& d) {
        Filho<QLineEdit>(d, "editDescricao")->setText("descontinuado");
        Pressiona(d, "btnOK");
    });
    Clica("btnEditProjeto");
    // After the edit dialog closes, the selectors still show VELHO and its version.
    EXPECT_EQ(projeto->currentText(), "VELHO");
    EXPECT_EQ(projeto->Valor(), QVariant("VELHO"));
    EXPECT_EQ(versao->currentText(), "5.0");
    EXPECT_EQ(versao->Valor(), QVariant("5.0"));

    Clica("btnVisualizarArtefatos");
    ASSERT_NE(main->FormAtivo(), nullptr);
    EXPECT_EQ(main->FormAtivo()->IdProjeto(), "VELHO");
    EXPECT_TRUE(main->FormAtivo()->ReadOnly()) << "the project is inactive";

    Responde<TFVersoes>([](TFVersoes& d) {
        Filho<QLineEdit>(d, "editId")->setText("5.1");
        Pressiona(d, "btnOK");
    });
    Clica("btnNovaVersao");
    // The new version belongs to VELHO, the project shown, and becomes the selected version.
    EXPECT_EQ(Consulta("SELECT CIDPROJ FROM SCRVERS WHERE CIDVERS = '5.1'"), QStringList({"VELHO"}));
    EXPECT_EQ(projeto->currentText(), "VELHO");
    EXPECT_EQ(versao->currentText(), "5.1");
    EXPECT_EQ(versao->Valor(), QVariant("5.1"));
}

TEST_F(VersoesJanelasTest, AVersionClosedInItsDialogStaysSelectedAndOpensReadOnly)
{
    Abre();
    Combo("comboVersoes")->SetValor(QString("1.0"));
    Responde<TFVersoes>([](TFVersoes& d) {
        // The third situation button closes the version, as the read-only window below shows.
        Filho<QGroupBox>(d, "rgSituacao")->findChildren<QRadioButton*>()[2]->click();
        Pressiona(d, "btnOK");
    });
    Clica("btnEditVersao");
    EXPECT_EQ(Combo("comboVersoes")->currentText(), "1.0");
    Clica("btnVisualizarArtefatos");
    ASSERT_NE(main->FormAtivo(), nullptr);
    EXPECT_EQ(main->FormAtivo()->IdVersao(), "1.0");
    EXPECT_TRUE(main->FormAtivo()->ReadOnly());
}

TEST_F(VersoesJanelasTest, OnAnEmptyCatalogueTheNewProjectIsSelectedAndTakesItsFirstVersion)
{
    // Empties the six tables the seeding filled, projects last, so the main window opens with no
    // project.
    for (const char* tabela : {"SCRCHGL", "SCRSCRI", "SCRURLV", "SCRURLP", "SCRVERS", "SCRPROJ"})
        catalogo.Session().Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
    Abre();
    Responde<TFProjetos>([](TFProjetos& d) {
        Filho<QLineEdit>(d, "editId")->setText("ERPX");
        Pressiona(d, "btnOK");
    });
    Clica("btnNovoProjeto");
    EXPECT_EQ(Combo("comboProjeto")->currentText(), "ERPX");
    EXPECT_EQ(Combo("comboProjeto")->Valor(), QVariant("ERPX"));
    // Creating the first project enables the new-version button.
    EXPECT_TRUE(Item("btnNovaVersao")->isEnabled());

    Responde<TFVersoes>([](TFVersoes& d) {
        Filho<QLineEdit>(d, "editId")->setText("1.0.0");
        Pressiona(d, "btnOK");
        // The first version of the new project is accepted inside the dialog.
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    Clica("btnNovaVersao");
    EXPECT_EQ(Mensagens().size(), 0);
    EXPECT_EQ(Consulta("SELECT CIDPROJ, CIDVERS FROM SCRVERS"), QStringList({"ERPX|1.0.0"}));
    EXPECT_EQ(Combo("comboVersoes")->currentText(), "1.0.0");
    Clica("btnVisualizarArtefatos");
    ASSERT_NE(main->FormAtivo(), nullptr);
    EXPECT_EQ(main->FormAtivo()->IdProjeto(), "ERPX");
    EXPECT_FALSE(main->FormAtivo()->ReadOnly());
}

// ---------------------------------------------------------------------------------------
// Everyday editing in the dialogs

TEST_F(VersoesJanelasTest, EnterInTheProjectAndVersionDialogsPressesOk)
{
    Abre();
    Responde<TFProjetos>([](TFProjetos& d) {
        // Shown so that the key press reaches the dialog as in normal use.
        d.show();
        auto* id = Filho<QLineEdit>(d, "editId");
        id->setText("TECLADO");
        QTest::keyClick(id, Qt::Key_Return);
    });
    Clica("btnNovoProjeto");
    EXPECT_EQ(Consulta("SELECT CIDPROJ FROM SCRPROJ WHERE CIDPROJ = 'TECLADO'"), QStringList({"TECLADO"}));

    Responde<TFVersoes>([](TFVersoes& d) {
        d.show();
        Filho<QLineEdit>(d, "editId")->setText("9.0");
        // Enter in the date editor also presses OK.
        QTest::keyClick(Filho(d, "editEstimada"), Qt::Key_Enter);
    });
    Clica("btnNovaVersao");
    EXPECT_EQ(Consulta("SELECT CIDPROJ FROM SCRVERS WHERE CIDVERS = '9.0'"), QStringList({"TECLADO"}));
}

TEST_F(VersoesJanelasTest, DatesAreTypedInTheLocaleShortFormatPickedFromTodayAndEmptiedByDelete)
{
    // 2.0 gets a closing date, so one editor starts filled and the other starts empty.
    catalogo.Session().Execute("UPDATE SCRVERS SET DDTFEVERS = '2026-01-05 00:00:00' WHERE CIDVERS = '2.0'");
    Abre();
    ASSERT_EQ(Combo("comboVersoes")->Valor(), QVariant("2.0"));
    Responde<TFVersoes>([](TFVersoes& d) {
        d.show();
        auto* estimada = Filho<TEditorData>(d, "editEstimada");
        auto* fechada = Filho<TEditorData>(d, "editFechada");
        EXPECT_EQ(estimada->text(), "");
        EXPECT_EQ(fechada->text(), "05/01/2026");

        // An empty date's calendar opens at today and, closed without a pick, leaves it empty.
        estimada->AbreCalendario();
        QCalendarWidget* calendario = estimada->Calendario();
        EXPECT_TRUE(calendario->isVisible());
        EXPECT_EQ(calendario->selectedDate(), QDate::currentDate());
        EXPECT_EQ(calendario->yearShown(), QDate::currentDate().year());
        EXPECT_EQ(calendario->monthShown(), QDate::currentDate().month());
        // The calendar pop-up fits inside the screen's available area.
        EXPECT_TRUE(estimada->screen()->availableGeometry().contains(calendario->window()->geometry()));
        calendario->window()->hide();
        EXPECT_EQ(estimada->text(), "");
        // A day picked in the calendar, then replaced by a whole date typed over it.
        fechada->AbreCalendario();
        EXPECT_EQ(fechada->Calendario()->selectedDate(), QDate(2026, 1, 5));
        // Emitting clicked stands for picking day 20 in the calendar. It fills the editor and
        // closes the pop-up.
        emit fechada->Calendario()->clicked(QDate(2026, 1, 20));
        EXPECT_EQ(fechada->text(), "20/01/2026");
        EXPECT_FALSE(fechada->Calendario()->isVisible());

        // A typed date that is no date is refused and nothing is stored.
        QTest::keyClicks(estimada, "31/02/2026");
        Pressiona(d, "btnOK");
        EXPECT_EQ(d.result(), QDialog::Rejected);
        estimada->clear();
        QTest::keyClicks(estimada, "13/12/2026");
        // Delete empties the closing date, which is then stored as NULL.
        QTest::keyClick(fechada, Qt::Key_Delete);
        EXPECT_EQ(fechada->text(), "");
        Pressiona(d, "btnOK");
    });
    Clica("btnEditVersao");
    const QList<TPedido> mensagens = Mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].Texto,
        "\"31/02/2026\" não é uma data de \"Dt.Estimada\": digite-a como dd/MM/yyyy ou escolha-a no calendário.");
    EXPECT_EQ(Consulta("SELECT substr(DDTESVERS, 1, 10), DDTFEVERS IS NULL FROM SCRVERS WHERE CIDVERS = '2.0'"),
        QStringList({"2026-12-13|1"}));
}

TEST_F(VersoesJanelasTest, OcorrenciasKeepsTheCommandPopupOnTheScreenAndTheEmptyTextWhole)
{
    Abre();
    Item<QLineEdit>("txtSQL")->setText("atenção delete");
    int mostrados = 0;
    Responde<TFormOcorrencias>([&](TFormOcorrencias& d) {
        const QRect tela = d.screen()->availableGeometry();
        // Three quarters of the screen's width and a third of its height, so the window can sit in
        // a corner.
        d.resize(tela.width() * 3 / 4, tela.height() / 3);
        d.show();
        // The window in the screen's lower right corner: the pop-up opens over the row.
        d.move(tela.bottomRight() - d.frameGeometry().bottomRight() + d.pos());
        // Lets the show and move take effect before the pop-up geometry is checked.
        QCoreApplication::processEvents();
        for (int linha = 0; linha < d.Modelo()->rowCount(); ++linha) {
            d.MostraComando(linha);
            EXPECT_TRUE(tela.contains(d.Popup()->geometry())) << linha;
            d.Popup()->hide();
            ++mostrados;
        }
    });
    Clica("btnLocalizar");
    EXPECT_EQ(mostrados, 2);

    Item<QLineEdit>("txtSQL")->setText("nada disso");
    Responde<TFormOcorrencias>([&](TFormOcorrencias& d) {
        d.show();
        QCoreApplication::processEvents();
        // The empty-result label covers the grid's whole viewport and is at least as large as its
        // size hint, so its text is not cut.
        EXPECT_EQ(d.Vazio()->geometry(), d.Grid()->viewport()->rect());
        EXPECT_GE(d.Vazio()->width(), d.Vazio()->sizeHint().width());
        EXPECT_GE(d.Vazio()->height(), d.Vazio()->sizeHint().height());
    });
    Clica("btnLocalizar");
}

} // namespace
