// What an artifacts grid shows of its model through its filter: the rows that match, their
// groups with the count shown, the scripts sorted within each group, and the grid's spans,
// open groups and current row kept through it all.
#include "support/TestSupport.h"

#include "catalogue/UManutencao.h"
#include "ui/UArtefatosModelos.h"
#include "ui/UFiltroArtefatos.h"
#include "ui/UGradeArtefatos.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace {

class FiltroArtefatosTest : public testing::Test {
protected:
    // manutencao is built in the initializer from catalogo, which is declared first and so already
    // exists. The block-2 scripts have orders 1, 2, 3 and 10 and ATENDIMENTO 30, 10, none and 30:
    // order 10 tells numeric from text sort, the ties and the empty value test sort stability and
    // empty placement. Read-write so setData can edit through the proxy.
    FiltroArtefatosTest()
        : manutencao(catalogo.Session(), "P", "1")
    {
        catalogo.AddProject("P");
        catalogo.AddVersion("P", "1");
        catalogo.AddScript("P", "1", 2, 1, 1, "update clientes set a = 1;", {{"ATENDIMENTO", 30}});
        catalogo.AddScript("P", "1", 2, 1, 2, "insert into vendas select 1 from dual;", {{"ATENDIMENTO", 10}});
        catalogo.AddScript("P", "1", 2, 1, 3, "SELECT 'ação' FROM dual;", {{"ATENDIMENTO", QVariant()}});
        catalogo.AddScript("P", "1", 2, 1, 10, "delete from t;", {{"ATENDIMENTO", 30}});
        catalogo.AddScript("P", "1", 3, 4, 1, "pkg_vendas.pck", {{"ATENDIMENTO", 20}});
        catalogo.AddScript("P", "1", 6, 1, 1, "fim");
        modelo.SetManutencao(&manutencao);
        modelo.SetReadOnly(false);
        grade.SetModelo(&modelo);
        Carrega();
    }
    // Reloads the source model; the tests call it to show that filter, sort and open groups
    // survive a reset.
    void Carrega() { modelo.Carrega(catalogo.Session(), "P", "1"); }
    TFiltroArtefatos& Proxy() { return *grade.Proxy(); }
    // What the grid shows: each group's caption and the order numbers of its scripts.
    QStringList Mostrado()
    {
        // Top-level proxy rows are the groups; their children are the scripts.
        QStringList grupos;
        for (int g = 0; g < Proxy().rowCount(); ++g) {
            const QModelIndex grupo = Proxy().index(g, 0);
            QStringList ordens;
            for (int r = 0; r < Proxy().rowCount(grupo); ++r)
                ordens << Proxy().index(r, TScriptsModel::ColOrdem, grupo).data().toString();
            grupos << grupo.data().toString() + ": " + ordens.join(' ');
        }
        return grupos;
    }
    // Returns an index of the source model; ADD_FAILURE lets a missing script report and yield an
    // empty index without ending the test.
    QModelIndex Celula(int ABloco, int AOrdem, int AColuna)
    {
        for (const TLinhaScript& linha : modelo.Linhas())
            if (linha.Bloco == ABloco && linha.Ordem == AOrdem)
                return modelo.IndexDe(linha.RowId, AColuna);
        ADD_FAILURE() << "no script " << ABloco << "/" << AOrdem;
        return {};
    }

    TTestCatalogue catalogo;
    TManutencaoArtefatos manutencao;
    TScriptsModel modelo;
    TGradeArtefatos grade;
};

TEST_F(FiltroArtefatosTest, KeepsTheModelContractThroughFiltersSortsAndReloads)
{
    // Fatal mode fails at the first broken rule of the proxy through every filter, sort and reload
    // below; the last check sees all three groups again.
    QAbstractItemModelTester tester(&Proxy(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    Proxy().SetFiltro("vendas");
    Proxy().sort(TScriptsModel::ColChamado, Qt::DescendingOrder);
    Carrega();
    Proxy().SetFiltro("");
    Proxy().sort(TScriptsModel::ColScript, Qt::AscendingOrder);
    EXPECT_EQ(Proxy().rowCount(), 3);
}

// A cell matches on the text it is edited as, in any letter case; a group shows while any of
// its scripts does, and counts them.
TEST_F(FiltroArtefatosTest, FilterShowsTheMatchingScriptsUnderTheirCountedGroups)
{
    const struct {
        const char* Filtro;
        QStringList Mostrado;
    } casos[] = {
        {"VENDAS", {"Bloco: 2-CORPO (Qtde: 1 de 4): 2", "Bloco: 3-PACOTES/TRIGGERS/... (Qtde: 1 de 1): 1"}},
        {"AÇÃO", {"Bloco: 2-CORPO (Qtde: 1 de 4): 3"}},       // accented letters in any case
        {"P_1_2_1", {"Bloco: 2-CORPO (Qtde: 2 de 4): 1 10"}}, // the ID column
        {"30", {"Bloco: 2-CORPO (Qtde: 2 de 4): 1 10"}},      // the Chamado column
        {"FROM DUAL", {"Bloco: 2-CORPO (Qtde: 2 de 4): 2 3"}},
        {"nenhum", {}},
        {"",
            {"Bloco: 2-CORPO (Qtde: 4): 1 2 3 10", "Bloco: 3-PACOTES/TRIGGERS/... (Qtde: 1): 1",
                "Bloco: 6-FIM (Qtde: 1): 1"}},
    };
    for (const auto& caso : casos) {
        grade.SetFiltro(caso.Filtro);
        EXPECT_EQ(Mostrado(), caso.Mostrado) << caso.Filtro;
        // After a reload the same filter still applies.
        Carrega();
        EXPECT_EQ(Mostrado(), caso.Mostrado) << caso.Filtro << ", after a reload";
    }
    // Read from the source model, whose caption carries no filtered count.
    EXPECT_EQ(modelo.index(0, 0).data().toString(), "Bloco: 2-CORPO (Qtde: 4)") << "the model is left alone";
}

// Each group's scripts sort by the column; ties keep the order column's order either way; the
// groups keep the block order.
TEST_F(FiltroArtefatosTest, SortOrdersTheScriptsWithinEachGroup)
{
    const struct {
        int Coluna;
        Qt::SortOrder Ordem;
        const char* Corpo;
    } casos[] = {
        {TScriptsModel::ColOrdem, Qt::AscendingOrder, "1 2 3 10"},
        {TScriptsModel::ColOrdem, Qt::DescendingOrder, "10 3 2 1"},
        {TScriptsModel::ColId, Qt::AscendingOrder, "1 2 3 10"},      // by order, not as text
        {TScriptsModel::ColChamado, Qt::AscendingOrder, "3 2 1 10"}, // none first
        {TScriptsModel::ColChamado, Qt::DescendingOrder, "1 10 2 3"},
        {TScriptsModel::ColScript, Qt::AscendingOrder, "10 2 3 1"}, // without regard to case
        {TScriptsModel::ColScript, Qt::DescendingOrder, "1 3 2 10"},
    };
    for (const auto& caso : casos) {
        grade.sortByColumn(caso.Coluna, caso.Ordem);
        EXPECT_EQ(Mostrado(),
            (QStringList {QStringLiteral("Bloco: 2-CORPO (Qtde: 4): ") + caso.Corpo,
                "Bloco: 3-PACOTES/TRIGGERS/... (Qtde: 1): 1", "Bloco: 6-FIM (Qtde: 1): 1"}))
            << caso.Coluna << " " << caso.Ordem;
    }
    grade.sortByColumn(TScriptsModel::ColChamado, Qt::DescendingOrder);
    Carrega();
    EXPECT_EQ(Mostrado().value(0), "Bloco: 2-CORPO (Qtde: 4): 1 10 2 3") << "kept across a reload";
    // "DUAL" lets in orders 2 and 3 only; clearing it brings 1 and 10 back into their sorted
    // places.
    grade.SetFiltro("DUAL");
    EXPECT_EQ(Mostrado().value(0), "Bloco: 2-CORPO (Qtde: 2 de 4): 2 3");
    grade.SetFiltro("");
    EXPECT_EQ(Mostrado().value(0), "Bloco: 2-CORPO (Qtde: 4): 1 10 2 3") << "rows let in again come sorted";
}

TEST_F(FiltroArtefatosTest, AnEditedRowKeepsItsPlaceUntilTheNextSort)
{
    grade.sortByColumn(TScriptsModel::ColChamado, Qt::AscendingOrder);
    grade.SetFiltro("from");
    // "from" matches 2, 3 and 10, sorted by Chamado: 3 with none, 2 with 10, 10 with 30.
    ASSERT_EQ(Mostrado(), QStringList {"Bloco: 2-CORPO (Qtde: 3 de 4): 3 2 10"});
    const QModelIndex chamado = Proxy().mapFromSource(Celula(2, 3, TScriptsModel::ColChamado));
    ASSERT_TRUE(Proxy().setData(chamado, 99));
    // Order 3 now has Chamado 99 and no "from", yet stays where it was and stays shown.
    ASSERT_TRUE(Proxy().setData(chamado.siblingAtColumn(TScriptsModel::ColScript), "select 1;"));
    EXPECT_EQ(Mostrado(), QStringList {"Bloco: 2-CORPO (Qtde: 3 de 4): 3 2 10"}) << "neither sorted nor filtered out";
    grade.sortByColumn(TScriptsModel::ColChamado, Qt::AscendingOrder);
    // The next sort moves it last, after 30, and the next filter drops it.
    EXPECT_EQ(Mostrado(), QStringList {"Bloco: 2-CORPO (Qtde: 3 de 4): 2 10 3"});
    grade.SetFiltro("from");
    EXPECT_EQ(Mostrado(), QStringList {"Bloco: 2-CORPO (Qtde: 2 de 4): 2 10"});
}

TEST_F(FiltroArtefatosTest, TheCurrentScriptStaysCurrentThroughSortsAndFilters)
{
    const QModelIndex celula = Celula(2, 2, TScriptsModel::ColScript);
    ASSERT_TRUE(grade.SetAtual(celula));
    grade.sortByColumn(TScriptsModel::ColChamado, Qt::DescendingOrder);
    EXPECT_EQ(grade.Atual(), celula);
    // Order 2 has Chamado 10, so descending it comes after orders 1 and 10.
    EXPECT_EQ(grade.currentIndex().row(), 2) << "after the two with Chamado 30";
    grade.SetFiltro("VENDAS");
    EXPECT_EQ(grade.Atual(), celula);
    // Only order 2 matches VENDAS in its group, so it is the group's first row.
    EXPECT_EQ(grade.currentIndex().row(), 0);
    // Block 6's script is filtered out, so it cannot become current and the current one stays.
    EXPECT_FALSE(grade.SetAtual(Celula(6, 1, TScriptsModel::ColId))) << "a script the grid does not show";
    EXPECT_EQ(grade.Atual(), celula);
    grade.SetFiltro("");
    EXPECT_EQ(grade.Atual(), celula);
}

// Groups span the grid and stay open, unless the user closed them: through filters, sorts and
// reloads.
TEST_F(FiltroArtefatosTest, GroupsKeepTheirSpanAndTheUsersClosedOnes)
{
    const auto grupos = [&] {
        // Each group as "span" or "cells" for its first-column span, then "+" open or "-" closed.
        QStringList estados;
        for (int g = 0; g < Proxy().rowCount(); ++g)
            estados << QStringLiteral("%1%2").arg(grade.isFirstColumnSpanned(g, {}) ? "span" : "cells",
                grade.isExpanded(Proxy().index(g, 0)) ? "+" : "-");
        return estados;
    };
    EXPECT_EQ(grupos(), (QStringList {"span+", "span+", "span+"}));
    // Closes block 3's group; the filter that hides it must not forget that it is closed.
    grade.collapse(Proxy().index(1, 0));
    grade.SetFiltro("fim");
    EXPECT_EQ(grupos(), QStringList {"span+"});
    grade.SetFiltro("");
    EXPECT_EQ(grupos(), (QStringList {"span+", "span-", "span+"}));
    grade.sortByColumn(TScriptsModel::ColScript, Qt::DescendingOrder);
    EXPECT_EQ(grupos(), (QStringList {"span+", "span-", "span+"}));
    Carrega();
    EXPECT_EQ(grupos(), (QStringList {"span+", "span-", "span+"}));
    grade.expand(Proxy().index(1, 0));
    // Once the user opens it again, a reload keeps it open.
    Carrega();
    EXPECT_EQ(grupos(), (QStringList {"span+", "span+", "span+"}));
}

TEST(FiltroChangeLogs, SortsAndFiltersTheFlatList)
{
    TTestCatalogue catalogo;
    catalogo.AddProject("P");
    catalogo.AddVersion("P", "1");
    // Types N, M and C; only entry 3 has a Portuguese comment.
    catalogo.AddChangeLog("P", "1", 1, "N", {}, "primeira");
    catalogo.AddChangeLog("P", "1", 3, "M", "terceira pt", "terceira");
    catalogo.AddChangeLog("P", "1", 2, "C", {}, "Segunda");
    TChangeLogsModel modelo;
    TGradeArtefatos grade;
    grade.SetModelo(&modelo);
    modelo.Carrega(catalogo.Session(), "P", "1");
    const auto ordens = [&] {
        QStringList linhas;
        for (int r = 0; r < grade.model()->rowCount(); ++r)
            linhas << grade.model()->index(r, TChangeLogsModel::ColOrdem).data().toString();
        return linhas.join(' ');
    };
    EXPECT_EQ(ordens(), "1 2 3") << "by order as read";
    grade.sortByColumn(TChangeLogsModel::ColTipo, Qt::AscendingOrder);
    // Sorted by the type's shown name: C is CORREÇÃO, M MELHORIA, N NOVO.
    EXPECT_EQ(ordens(), "2 3 1") << "CORREÇÃO, MELHORIA, NOVO";
    grade.sortByColumn(TChangeLogsModel::ColComentarioPt, Qt::DescendingOrder);
    // Only entry 3 has a value; 1 and 2 follow in their order.
    EXPECT_EQ(ordens(), "3 1 2") << "the entries without one last, in order";
    grade.SetFiltro("SEGUNDA");
    // Matches "Segunda" in any letter case.
    EXPECT_EQ(ordens(), "2");
    grade.SetFiltro("");
    // Clearing the filter keeps the last sort.
    EXPECT_EQ(ordens(), "3 1 2");
}

} // namespace
