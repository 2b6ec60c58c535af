// The changeset editor, opened from the artifacts window on a real catalogue file.
#include "JanelasSupport.h"

#include "ui/UArtefatoScriptChangeSet.h"
#include "ui/UArtefatosModelos.h"
#include "ui/UGradeArtefatos.h"
#include "ui/UPreConditionTree.h"
#include "ui/UPropertyInspector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeView>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Both the default the editor offers for a script without a changeset and the stored changeset of
// the 1.0 script, so tests can compare saved text with it directly.
const QString C_DEFAULT_XML
    = u"<changeSet dbms=\"oracle\" author=\"user01\" context=\"release, %_VERSAO_%\" runAlways=\"false\" "
      "failOnError=\"true\">\n"
      "  <preConditions onFailMessage=\"Version ya foi ejecutada en la base!\" onFail=\"MARK_RAN\">\n"
      "    <sqlCheck expectedResult=\"0\">SELECT FVERSAO_EXECUTADA('%_VERSAO_%') FROM DUAL</sqlCheck>\n"
      "  </preConditions>\n"
      "</changeSet>"_s;

using TCsEditor = TFArtefatoScriptChangeSet;

// Each test starts from a fresh catalogue built by the constructor; the editor is driven only from
// inside the answer queued by NoEditor.
class ChangeSetEditor : public JanelaFixture {
protected:
    // Version 2.0 holds two scripts without a changeset; 1.0 is the version the read-only test
    // opens; 3.0 starts empty, and some tests add a script to it after the window is open.
    ChangeSetEditor()
    {
        catalogo.AddProject("PROJ");
        catalogo.AddVersion("PROJ", "2.0");
        catalogo.AddVersion("PROJ", "1.0", {}, "F");
        catalogo.AddVersion("PROJ", "3.0");
        // The two 2.0 scripts differ in their last number, which Armazenado reads back as
        // NORDESCRI 1 and 2.
        catalogo.AddScript("PROJ", "2.0", 2, 1, 1, "update a set x = 1;\n/");
        catalogo.AddScript("PROJ", "2.0", 2, 1, 2, "update b set y = 2;\n/");
        // This script already stores the default text, so the read-only test can check that it is
        // left exactly as it was.
        catalogo.AddScript(
            "PROJ", "1.0", 2, 1, 1, "update c set z = 3;\n/", {{"LIQUIBASE_CHANGESET_XML", C_DEFAULT_XML}});
    }

    // Opens the version's window with its first script current.
    TFArtefatos* Janela(const QString& AVersao = "2.0")
    {
        // Visualiza can return null, so callers that depend on the window assert on it or use it
        // directly.
        Abre();
        return Visualiza("PROJ", AVersao);
    }
    // The next editor shown runs AAcao and closes with its answer (Gravar when it returns true).
    void NoEditor(std::function<bool(TCsEditor&)> AAcao)
    {
        // The lambda runs later, when the editor asks to be shown, so AAcao is captured by value
        // to outlive this call.
        UDialogos::SetNextAnswer([AAcao](const UDialogos::TPedido& APedido) -> QVariant {
            auto* editor = qobject_cast<TCsEditor*>(APedido.Dialogo);
            // Any other dialog fails the test and is answered as Rejected, so the caller goes on
            // as if the editor had been cancelled.
            if (!editor) {
                ADD_FAILURE() << "not the changeset editor: " << APedido.Titulo.toStdString();
                return int(QDialog::Rejected);
            }
            // Showing the editor gives its tree view real geometry for visualRect and makes
            // isVisible meaningful for child widgets.
            editor->show();
            // Returning true presses Gravar; a refused save leaves the result Rejected, as the
            // unparsable-text test checks.
            if (AAcao(*editor))
                editor->findChild<QPushButton*>("btnGravar")->click();
            // Without a successful Gravar the result stays at QDialog's default, Rejected.
            return editor->result();
        });
    }
    QString Armazenado(int AOrdem = 1, const QString& AVersao = "2.0")
    {
        // The version text is spliced into the SQL, so it must be a plain version string with no
        // quote.
        const QStringList linhas = Consulta("SELECT LIQUIBASE_CHANGESET_XML FROM SCRSCRI WHERE CIDVERS = '" + AVersao
            + "' AND NORDESCRI = " + QString::number(AOrdem));
        // value(0) yields an empty string when the query returns no row, so "" stands for a script
        // with nothing stored.
        return linhas.value(0);
    }
};

QModelIndex Raiz(TCsEditor& AEditor)
{
    // Row 0 at the top level is the preConditions node that every tree in these tests starts with.
    return AEditor.PreConditions()->index(0, 0);
}

// The tree as "name[info]" lines, indented two blanks per level.
QStringList Arvore(TCsEditor& AEditor, const QModelIndex& APai = {}, int ANivel = 0)
{
    // Lines come out depth first, a parent before its children; for the default: "preConditions"
    // then "  sqlCheck[ExpectedResult=\"0\", Text=...]".
    const TPreConditionTreeModel* m = AEditor.PreConditions();
    QStringList linhas;
    for (int r = 0; r < m->rowCount(APai); ++r) {
        const QModelIndex no = m->index(r, 0, APai);
        const QString info = m->index(r, TPreConditionTreeModel::ColInfo, APai).data().toString();
        // The bracketed info is added only when the ColInfo column is non-empty, so operator nodes
        // print their name alone.
        linhas << QString(ANivel * 2, u' ') + no.data().toString() + (info.isEmpty() ? QString() : "[" + info + "]");
        linhas << Arvore(AEditor, no, ANivel + 1);
    }
    return linhas;
}

// Opens the context menu on ANode; the captions offered, or nothing when suppressed.
std::optional<QStringList> Menu(TCsEditor& AEditor, const QModelIndex& ANode)
{
    // The node is made current first so the popup offers the actions of that node.
    AEditor.lvPreConditions()->setCurrentIndex(ANode);
    const QPoint ponto = AEditor.lvPreConditions()->visualRect(ANode).center();
    // A false answer means no menu opened, as on the blank area below the nodes or in read-only
    // mode.
    if (!AEditor.lvPreConditionsContextPopup(ponto))
        return std::nullopt;
    QStringList itens;
    // Separators are listed as "-", so expected lists can show where the menu breaks into groups.
    for (QAction* acao : AEditor.popTvActions()->actions())
        itens << (acao->isSeparator() ? u"-"_s : acao->text());
    // Hiding the popup keeps it from staying open under the next step of the test.
    AEditor.popTvActions()->hide();
    return itens;
}

void Escolhe(TCsEditor& AEditor, const QModelIndex& ANode, const QString& AItem)
{
    // A failed ASSERT here only leaves this helper; the calling test goes on.
    ASSERT_TRUE(Menu(AEditor, ANode).has_value());
    for (QAction* acao : AEditor.popTvActions()->actions())
        if (acao->text() == AItem)
            return acao->trigger();
    FAIL() << "no menu item " << AItem.toStdString();
}

// Writes a property of the focused node's view through the inspector.
void Propriedade(TCsEditor& AEditor, const QString& ANome, const QVariant& AValor)
{
    // The row is found by its name column and the value column is written; a false setData fails
    // with the property name.
    TPropertyModel* m = AEditor.Inspector()->Model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, TPropertyModel::ColNome).data().toString() == ANome) {
            ASSERT_TRUE(m->setData(m->index(r, TPropertyModel::ColValor), AValor)) << ANome.toStdString();
            return;
        }
    FAIL() << "no property " << ANome.toStdString();
}

void MudaPagina(TCsEditor& AEditor, int APagina)
{
    // The editor can keep the current page, as when the raw XML does not parse, so tests read
    // currentIndex back after switching.
    AEditor.pgCtrlMain()->setCurrentIndex(APagina);
}

} // namespace

TEST_F(ChangeSetEditor, AScriptWithoutChangeSetShowsTheDefaultAndSavingStoresItWithTheRowsAuthor)
{
    TFArtefatos* janela = Janela();
    NoEditor([](TCsEditor& e) {
        EXPECT_EQ(e.windowTitle(), "Liquibase ChangeSet Editor");
        EXPECT_GE(e.minimumWidth(), 600);
        // The default changeset yields a single sqlCheck under preConditions.
        EXPECT_EQ(Arvore(e),
            QStringList({"preConditions",
                "  sqlCheck[ExpectedResult=\"0\", Text=\"SELECT FVERSAO_EXECUTADA('%_VERSAO_%') FROM "
                "DUAL\"]"}));
        EXPECT_EQ(e.findChild<QLineEdit*>("editAuthor")->text(), "user01");
        EXPECT_EQ(e.findChild<QLineEdit*>("editDbms")->text(), "oracle");
        EXPECT_EQ(e.findChild<QLineEdit*>("editContext")->text(), "release, %_VERSAO_%");
        EXPECT_FALSE(e.findChild<QLineEdit*>("editContext")->isEnabled());
        EXPECT_FALSE(e.findChild<QCheckBox*>("ckRunAllways")->isChecked());
        EXPECT_TRUE(e.findChild<QCheckBox*>("ckFailOnError")->isChecked());
        EXPECT_EQ(e.findChild<QComboBox*>("cmbOnFail")->currentText(), "MARK_RAN");
        EXPECT_FALSE(e.findChild<QLineEdit*>("editChangeID")->isVisible());
        EXPECT_TRUE(e.findChild<QPushButton*>("btnGravar")->isEnabled());
        return true;
    });
    Clica("btnViewChangeSet");
    // Saving the untouched default stores it verbatim, author and attributes included.
    EXPECT_EQ(Armazenado(), C_DEFAULT_XML);
    // Only the current script is written; the second row keeps nothing.
    EXPECT_EQ(Armazenado(2), "");
    // The row is read again: the LIQUIBASE cell shows the stored text.
    const QModelIndex celula = janela->Scripts()->IndexDe(
        janela->Scripts()->Linha(janela->GridScripts()->Atual())->RowId, TScriptsModel::ColLiquibase);
    EXPECT_EQ(celula.data(Qt::EditRole).toString(), C_DEFAULT_XML);
    // No queued answer is left, so the editor really was shown and answered.
    EXPECT_EQ(UDialogos::RespostasPendentes(), 0);
}

TEST_F(ChangeSetEditor, TheMenuOffersAdditionsOnOperatorsAndRemovalOnConditionsOnly)
{
    Janela();
    NoEditor([](TCsEditor& e) {
        // The root has no REMOVE entry, so its list starts with a separator before the operators.
        const QStringList adicoes = {"-", "And", "Or", "Not", "-", "TableExists", "ColumnExists", "SequenceExists",
            "ForeignKeyConstraintExists", "PrimaryKeyExists", "IndexExists", "ViewExists", "TableIsEmpty", "RowCount",
            "SqlCheck"};
        EXPECT_EQ(Menu(e, Raiz(e)), adicoes);
        const QModelIndex check = e.PreConditions()->index(0, 0, Raiz(e));
        // A condition leaf offers removal only, never additions.
        EXPECT_EQ(Menu(e, check), QStringList({"REMOVE..."}));
        Escolhe(e, Raiz(e), "Or");
        // A node added through the menu becomes the current one.
        const QModelIndex ou = e.lvPreConditions()->currentIndex();
        // Nodes are named in lower case ("or") while the menu caption is "Or".
        EXPECT_EQ(ou.data().toString(), "or");
        EXPECT_EQ(Menu(e, ou), QStringList({"REMOVE..."}) + adicoes);
        // Beside the nodes no menu opens.
        QTreeView* arvore = e.lvPreConditions();
        // The point sits three pixels above the viewport's bottom, below the few rows, so it hits
        // no node.
        EXPECT_FALSE(e.lvPreConditionsContextPopup(QPoint(5, arvore->viewport()->height() - 3)));
        return false;
    });
    Clica("btnViewChangeSet");
    EXPECT_EQ(Armazenado(), "") << "Sair keeps the catalogue as it was";
}

TEST_F(ChangeSetEditor, AndWithTableExistsAndSqlCheckEditedInTheInspectorAreStored)
{
    TFArtefatos* janela = Janela();
    NoEditor([](TCsEditor& e) {
        Escolhe(e, Raiz(e), "And");
        // A persistent index keeps pointing at the and node while rows are inserted beneath it; a
        // plain index could go stale.
        const QPersistentModelIndex e_ = e.lvPreConditions()->currentIndex();
        Escolhe(e, e_, "TableExists");
        EXPECT_EQ(e.lvPreConditions()->currentIndex().data().toString(), "tableExists");
        EXPECT_EQ(e.PreConditions()->index(0, 1, e_).data().toString(), "SchemaName=\"\", TableName=\"\"");
        // The info cell of a freshly added condition is in italics.
        EXPECT_TRUE(e.PreConditions()->index(0, 1, e_).data(Qt::FontRole).value<QFont>().italic());
        // The padded name is expected back as CLIENTES in both the tree and the stored XML.
        Propriedade(e, "TableName", "  CLIENTES \t");
        Escolhe(e, e_, "SqlCheck");
        Propriedade(e, "ExpectedResult", "1");
        Propriedade(e, "Text", "SELECT COUNT(*) FROM CLIENTES");
        // A new node goes last under its operator until the tree is built again.
        EXPECT_EQ(Arvore(e),
            QStringList({"preConditions",
                "  sqlCheck[ExpectedResult=\"0\", Text=\"SELECT FVERSAO_EXECUTADA('%_VERSAO_%') FROM DUAL\"]", "  and",
                "    tableExists[SchemaName=\"\", TableName=\"CLIENTES\"]",
                "    sqlCheck[ExpectedResult=\"1\", Text=\"SELECT COUNT(*) FROM CLIENTES\"]"}));
        e.findChild<QCheckBox*>("ckRunAllways")->setChecked(true);
        e.findChild<QComboBox*>("cmbOnFail")->setEditText("HALT");
        return true;
    });
    // Selecting the second script before opening sends the save to NORDESCRI 2 and leaves the
    // first empty.
    janela->GridScripts()->SetAtual(janela->Scripts()->index(1, 0, janela->Scripts()->index(0, 0)));
    Clica("btnViewChangeSet");
    EXPECT_EQ(Armazenado(1), "");
    // The and group is written after the existing sqlCheck, with runAlways and onFail taken from
    // the header fields.
    EXPECT_EQ(Armazenado(2),
        "<changeSet dbms=\"oracle\" author=\"user01\" context=\"release, %_VERSAO_%\" runAlways=\"true\" "
        "failOnError=\"true\">\n"
        "  <preConditions onFailMessage=\"Version ya foi ejecutada en la base!\" onFail=\"HALT\">\n"
        "    <sqlCheck expectedResult=\"0\">SELECT FVERSAO_EXECUTADA('%_VERSAO_%') FROM DUAL</sqlCheck>\n"
        "    <and>\n"
        "      <tableExists schemaName=\"\" tableName=\"CLIENTES\" />\n"
        "      <sqlCheck expectedResult=\"1\">SELECT COUNT(*) FROM CLIENTES</sqlCheck>\n"
        "    </and>\n"
        "  </preConditions>\n"
        "</changeSet>");
}

TEST_F(ChangeSetEditor, RemovingAnOrTakesItsSubtreeFromTreeAndXml)
{
    Janela();
    NoEditor([](TCsEditor& e) {
        Escolhe(e, Raiz(e), "Or");
        const QPersistentModelIndex ou = e.lvPreConditions()->currentIndex();
        // Not goes under or and ViewExists under not, as the newly current node; RowCount then
        // goes under or, giving preConditions, sqlCheck, or, not, viewExists, rowCount: six lines.
        Escolhe(e, ou, "Not");
        Escolhe(e, e.lvPreConditions()->currentIndex(), "ViewExists");
        Escolhe(e, ou, "RowCount");
        EXPECT_EQ(Arvore(e).size(), 6);
        Escolhe(e, ou, "REMOVE...");
        // After removal the root becomes current and the inspector holds no object.
        EXPECT_EQ(e.lvPreConditions()->currentIndex(), Raiz(e));
        EXPECT_EQ(e.Inspector()->Object(), nullptr);
        // Only preConditions and the original sqlCheck remain.
        EXPECT_EQ(Arvore(e).size(), 2);
        EXPECT_FALSE(e.changeSet().XML().contains("<or")) << e.changeSet().XML().toStdString();
        EXPECT_FALSE(e.changeSet().XML().contains("viewExists"));
        return true;
    });
    Clica("btnViewChangeSet");
    // With the subtree gone, the saved text matches the default again.
    EXPECT_EQ(Armazenado(), C_DEFAULT_XML);
}

TEST_F(ChangeSetEditor, RawTextWinsOnTheWayBackTheTreeGroupsByKindAndTheXmlKeepsItsOrder)
{
    Janela();
    NoEditor([](TCsEditor& e) {
        MudaPagina(e, TCsEditor::tabXML);
        EXPECT_EQ(e.memoXML()->toPlainText(), C_DEFAULT_XML);
        // The text lists sqlCheck before tableExists and adds a customPrecondition, has no onFail,
        // and gives runAlways as "1".
        e.memoXML()->setPlainText(
            "<changeSet author=\"outro\" runAlways=\"1\"><preConditions onFailMessage=\"m\">"
            "<sqlCheck expectedResult=\"0\">SELECT 1 FROM DUAL</sqlCheck>"
            "<tableExists tableName=\"T\"/><customPrecondition className=\"x\"/></preConditions></changeSet>");
        MudaPagina(e, TCsEditor::tabPreConditions);
        EXPECT_EQ(e.pgCtrlMain()->currentIndex(), TCsEditor::tabPreConditions);
        // The tree shows tableExists before sqlCheck and does not list the customPrecondition.
        EXPECT_EQ(Arvore(e),
            QStringList({"preConditions", "  tableExists[SchemaName=\"\", TableName=\"T\"]",
                "  sqlCheck[ExpectedResult=\"0\", Text=\"SELECT 1 FROM DUAL\"]"}));
        EXPECT_EQ(e.findChild<QLineEdit*>("editAuthor")->text(), "outro");
        EXPECT_TRUE(e.findChild<QCheckBox*>("ckRunAllways")->isChecked());
        EXPECT_EQ(e.findChild<QComboBox*>("cmbOnFail")->currentText(), "");
        return true;
    });
    Clica("btnViewChangeSet");
    const QString xml = Armazenado();
    // The stored XML keeps the typed order and the customPrecondition, writes onFail="" and turns
    // runAlways="1" into "true".
    EXPECT_LT(xml.indexOf("<sqlCheck"), xml.indexOf("<tableExists")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<customPrecondition className=\"x\"/>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("onFail=\"\"")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("runAlways=\"true\"")) << xml.toStdString();
}

TEST_F(ChangeSetEditor, RawTextThatDoesNotParseKeepsThePageAndTheChangeSet)
{
    Janela();
    NoEditor([](TCsEditor& e) {
        MudaPagina(e, TCsEditor::tabXML);
        e.memoXML()->setPlainText("<changeSet>\n  <preConditions>\n    <and>\n  </preConditions>\n</changeSet>");
        // Recorded requests are cleared so only the parse error is counted.
        UDialogos::LimpaPedidos();
        MudaPagina(e, TCsEditor::tabPreConditions);
        EXPECT_EQ(e.pgCtrlMain()->currentIndex(), TCsEditor::tabXML);
        EXPECT_EQ(UDialogos::Pedidos().size(), 1);
        const QString mensagem = UDialogos::Pedidos().value(0).Texto;
        EXPECT_TRUE(mensagem.contains("linha 4, coluna 5")) << mensagem.toStdString();
        // A failed parse leaves the tree and the changeset as they were.
        EXPECT_EQ(Arvore(e).size(), 2);
        EXPECT_EQ(e.changeSet().XML(), C_DEFAULT_XML);
        // Saving from the raw page with that text is refused the same way.
        e.findChild<QPushButton*>("btnGravar")->click();
        EXPECT_EQ(e.result(), QDialog::Rejected);
        return false;
    });
    Clica("btnViewChangeSet");
    EXPECT_EQ(Armazenado(), "");
}

TEST_F(ChangeSetEditor, SavingFromTheRawPageKeepsWhatWasTyped)
{
    Janela();
    NoEditor([](TCsEditor& e) {
        MudaPagina(e, TCsEditor::tabXML);
        // find selects the match, so insertText replaces MARK_RAN with WARN.
        QTextCursor cursor = e.memoXML()->document()->find("MARK_RAN");
        cursor.insertText("WARN");
        return true;
    });
    Clica("btnViewChangeSet");
    EXPECT_TRUE(Armazenado().contains("onFail=\"WARN\"")) << Armazenado().toStdString();
}

TEST_F(ChangeSetEditor, ResetarBringsBackTheDefault)
{
    Abre();
    // The script is added after the window is open, and Atualiza makes the window read the
    // catalogue again.
    Visualiza("PROJ", "3.0");
    catalogo.AddScript("PROJ", "3.0", 2, 1, 1, "x;\n/",
        {{"LIQUIBASE_CHANGESET_XML", "<changeSet author=\"a\"><preConditions/></changeSet>"}});
    main->FormAtivo()->Atualiza();
    NoEditor([](TCsEditor& e) {
        // A stored changeset with empty preConditions shows just the root.
        EXPECT_EQ(Arvore(e), QStringList({"preConditions"}));
        e.findChild<QPushButton*>("btnResetar")->click();
        // Resetar swaps in the default: the sqlCheck returns and the author goes back to user01.
        EXPECT_EQ(Arvore(e).size(), 2);
        EXPECT_EQ(e.findChild<QLineEdit*>("editAuthor")->text(), "user01");
        return true;
    });
    Clica("btnViewChangeSet");
    EXPECT_EQ(Armazenado(1, "3.0"), C_DEFAULT_XML);
}

TEST_F(ChangeSetEditor, ReadOnlyShowsWithoutTheMeansToChange)
{
    Janela("1.0");
    // The button stays enabled on a read-only window so the changeset can still be viewed.
    ASSERT_TRUE(main->FormAtivo()->ReadOnly());
    EXPECT_TRUE(Item("btnViewChangeSet")->isEnabled());
    NoEditor([](TCsEditor& e) {
        EXPECT_TRUE(e.ReadOnly());
        EXPECT_FALSE(e.findChild<QPushButton*>("btnGravar")->isEnabled());
        EXPECT_FALSE(e.findChild<QPushButton*>("btnResetar")->isEnabled());
        EXPECT_FALSE(e.findChild<QCheckBox*>("ckRunAllways")->isEnabled());
        EXPECT_TRUE(e.findChild<QLineEdit*>("editFailMessage")->isReadOnly());
        EXPECT_FALSE(Menu(e, Raiz(e)).has_value());
        e.lvPreConditions()->setCurrentIndex(e.PreConditions()->index(0, 0, Raiz(e)));
        // The inspector's value column for the selected condition is not editable.
        EXPECT_FALSE(e.Inspector()->Model()->flags(e.Inspector()->Model()->index(0, 1)) & Qt::ItemIsEditable);
        MudaPagina(e, TCsEditor::tabXML);
        EXPECT_TRUE(e.memoXML()->isReadOnly());
        // setPlainText bypasses the memo's read-only flag; the next page switch shows that
        // read-only mode does not parse the memo.
        e.memoXML()->setPlainText("not xml");
        MudaPagina(e, TCsEditor::tabPreConditions);
        EXPECT_EQ(e.pgCtrlMain()->currentIndex(), TCsEditor::tabPreConditions) << "no parse in read-only mode";
        EXPECT_EQ(Arvore(e).size(), 2);
        return false;
    });
    Clica("btnViewChangeSet");
    EXPECT_EQ(Armazenado(1, "1.0"), C_DEFAULT_XML);
}

TEST_F(ChangeSetEditor, TheEllipsisOfTheSelectedRowOpensTheEditorAndAnEmptyListOpensNothing)
{
    TFArtefatos* janela = Janela();
    TGradeArtefatos* grade = janela->GridScripts();
    // The grid is widened so the LIQUIBASE cell is wide enough to hold its ellipsis.
    grade->resize(900, 400);
    grade->SetAtual(janela->Scripts()->index(0, TScriptsModel::ColLiquibase, janela->Scripts()->index(0, 0)));
    bool aberto = false;
    NoEditor([&](TCsEditor& e) {
        aberto = true;
        EXPECT_FALSE(e.ReadOnly());
        return false;
    });
    // The ellipsis rectangle is derived from the current cell's rectangle, and a click at its
    // centre opens the editor.
    const QRect botao = TDelegateArtefatos::RetanguloElipse(grade->visualRect(grade->currentIndex()));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, botao.center());
    EXPECT_TRUE(aberto);

    // Version 3.0 has no scripts here, so asking for the editor must raise no request at all.
    Combo("comboVersoes")->SetValor(QString("3.0"));
    Clica("btnVisualizarArtefatos");
    UDialogos::LimpaPedidos();
    Clica("btnViewChangeSet");
    EXPECT_TRUE(UDialogos::Pedidos().isEmpty());
}

TEST_F(ChangeSetEditor, InspectorListsTheViewsPropertiesInOrderAndEnterMovesOn)
{
    Janela();
    NoEditor([](TCsEditor& e) {
        Escolhe(e, Raiz(e), "RowCount");
        TPropertyInspector* inspector = e.Inspector();
        QStringList nomes;
        for (int r = 0; r < inspector->Model()->rowCount(); ++r)
            nomes << inspector->Model()->index(r, 0).data().toString();
        // Properties are listed in the view's order, not alphabetically.
        EXPECT_EQ(nomes, QStringList({"SchemaName", "TableName", "ExpectedRows"}));
        EXPECT_EQ(inspector->header()->sectionSize(0), 188);
        // ExpectedRows is edited as an int, not as text.
        EXPECT_EQ(inspector->Model()->index(2, 1).data(Qt::EditRole).typeId(), QMetaType::Int);
        const QModelIndex tabela = inspector->Model()->index(1, 1);
        inspector->setCurrentIndex(tabela);
        inspector->edit(tabela);
        // The line edit exists only once edit() has opened the delegate's editor.
        auto* editor = inspector->findChild<QLineEdit*>();
        EXPECT_NE(editor, nullptr);
        if (editor) {
            editor->setText(" T ");
            // Return commits the value and moves the current row on to ExpectedRows.
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // The delegate posts and closes the editor on its next turn of the event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return inspector->currentIndex() == inspector->Model()->index(2, 1); }));
        // The tree's info shows the name with its spaces kept.
        EXPECT_EQ(e.lvPreConditions()->currentIndex().siblingAtColumn(1).data().toString(),
            "SchemaName=\"\", TableName=\" T \", ExpectedRows=\"0\"");
        return false;
    });
    Clica("btnViewChangeSet");
}

TEST_F(ChangeSetEditor, AStoredTextThatDoesNotParseIsReportedAndTheEditorNotShown)
{
    Abre();
    Visualiza("PROJ", "3.0");
    // The stored text is malformed, so opening must report it instead of showing the editor.
    catalogo.AddScript("PROJ", "3.0", 2, 1, 1, "x;\n/", {{"LIQUIBASE_CHANGESET_XML", "<changeSet><oops></changeSet>"}});
    main->FormAtivo()->Atualiza();
    UDialogos::LimpaPedidos();
    Clica("btnViewChangeSet");
    ASSERT_EQ(UDialogos::Pedidos().size(), 1);
    EXPECT_EQ(UDialogos::Pedidos()[0].Tipo, UDialogos::TTipoPedido::Mensagem);
    EXPECT_TRUE(UDialogos::Pedidos()[0].Texto.contains("linha 1")) << UDialogos::Pedidos()[0].Texto.toStdString();
    // Reporting the error leaves the stored text untouched.
    EXPECT_EQ(Armazenado(1, "3.0"), "<changeSet><oops></changeSet>");
}
