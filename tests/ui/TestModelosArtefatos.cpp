// The grid models checked against the item-model contract, over a catalogue file.
#include "JanelasSupport.h"

#include "catalogue/UManutencao.h"
#include "ui/UArtefatosModelos.h"

#include <QAbstractItemModelTester>

namespace {

// Runs the scripts tree model and the change-log table model under QAbstractItemModelTester in
// fatal mode, so any break of the item-model contract during loading, reloading, editing or lookup
// stops the test. The fixture's TManutencaoArtefatos is built on the catalogue session for project
// P, version 1, before the constructor body adds that project and version. TScriptsModel is given
// it so that setData can post edits. The scripts test adds scripts out of order and reloads, then
// checks grouping by block, order inside a group, a round trip through setData, and that the index
// found by row id equals the one reached by position. ListaModulos is checked for its fixed count
// and positions.
class ModelosTest : public testing::Test {
protected:
    ModelosTest()
        : manutencao(catalogo.Session(), "P", "1")
    {
        catalogo.AddProject("P");
        catalogo.AddVersion("P", "1");
    }
    TTestCatalogue catalogo;
    TManutencaoArtefatos manutencao;
};

TEST_F(ModelosTest, ScriptsTreeKeepsTheModelContractThroughReloads)
{
    TScriptsModel model;
    model.SetManutencao(&manutencao);
    model.SetReadOnly(false);
    // The tester is attached before the first Carrega, so it watches the signals of every load.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.Carrega(catalogo.Session(), "P", "1");
    EXPECT_EQ(model.rowCount(), 0);
    catalogo.AddScript("P", "1", 6, 1, 1, "fim");
    catalogo.AddScript("P", "1", 2, 1, 9, "b");
    catalogo.AddScript("P", "1", 2, 1, 3, "a");
    catalogo.AddScript("P", "1", 5, 6, 1, "retirado");
    model.Carrega(catalogo.Session(), "P", "1");
    // The four scripts fall into three group rows: blocks 2, 5 and 6, in block order. Block 2
    // counts two scripts, and each title joins block number, name and count.
    ASSERT_EQ(model.rowCount(), 3);
    const QStringList grupos {
        model.index(0, 0).data().toString(), model.index(1, 0).data().toString(), model.index(2, 0).data().toString()};
    EXPECT_EQ(
        grupos, (QStringList {"Bloco: 2-CORPO (Qtde: 2)", "Bloco: 5-DESATIVADO (Qtde: 1)", "Bloco: 6-FIM (Qtde: 1)"}));
    const QModelIndex corpo = model.index(0, 0);
    EXPECT_EQ(model.index(0, TScriptsModel::ColScript, corpo).data().toString(), "a");
    // Inside the block-2 group, scripts sort by their order value (3 before 9), not by the order
    // they were added.
    EXPECT_EQ(model.index(1, TScriptsModel::ColScript, corpo).data().toString(), "b");
    EXPECT_EQ(model.parent(model.index(1, 2, corpo)), corpo);
    EXPECT_TRUE(model.setData(model.index(1, TScriptsModel::ColDemanda, corpo), 5));
    EXPECT_EQ(model.index(1, TScriptsModel::ColDemanda, corpo).data().toInt(), 5);
    // Linha gives the row behind an index, and IndexDe must map that row's RowId back to the same
    // position.
    EXPECT_EQ(model.IndexDe(model.Linha(model.index(1, 0, corpo))->RowId), model.index(1, 0, corpo));
}

TEST_F(ModelosTest, ChangeLogsTableKeepsTheModelContract)
{
    catalogo.AddChangeLog("P", "1", 2, "M", {}, "dois\nlinhas");
    catalogo.AddChangeLog("P", "1", 1, "N", {}, "um");
    TChangeLogsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.Carrega(catalogo.Session(), "P", "1");
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, TChangeLogsModel::ColComentario).data().toString(), "um");
    // In the display role a comment with several lines shows only its first line followed by an
    // ellipsis. The edit role keeps the full text.
    EXPECT_EQ(model.index(1, TChangeLogsModel::ColComentario).data().toString(), "dois …");
    EXPECT_EQ(model.index(1, TChangeLogsModel::ColComentario).data(Qt::EditRole).toString(), "dois\nlinhas");
    EXPECT_FALSE(model.index(1, TChangeLogsModel::ColTipo).data(Qt::DecorationRole).value<QIcon>().isNull());
    // No read-only setter is called on this model, so its cells start out not editable.
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable) << "read-only until told otherwise";
}

TEST(ListaModulos, OfferedInTheirOrder)
{
    // The list is pinned by its size, its two ends and one position in between.
    EXPECT_EQ(ListaModulos().size(), 27);
    EXPECT_EQ(ListaModulos().first(), "Atendimento");
    EXPECT_EQ(ListaModulos().at(24), "Regime Turismo");
    EXPECT_EQ(ListaModulos().last(), "BI");
}

} // namespace
