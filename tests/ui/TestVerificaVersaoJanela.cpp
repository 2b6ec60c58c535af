// The window "Verificar Versão": the findings of the selected version, sorted by any column,
// each opening its script in the artifacts window; fixed in the catalogue, checked again.
#include "JanelasSupport.h"
#include "catalogue/UVersoes.h"
#include "ui/UArtefatosModelos.h"
#include "ui/UGradeArtefatos.h"
#include "ui/UVerificaVersao.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a catalogue holding project ERP with version 3.0.0 and version 3.1.0 that depends on it,
// opens the check window from the main window, and reads its grid back as text. The constructor
// seeds the scripts. Verifica selects the project and version in the combos before pressing the
// check button, so each test calls it first. Linhas flattens what the view's model shows, so it
// reflects any sort applied through the view. The tests sort the findings, open them in the
// artifacts window, fix the rows directly in SCRSCRI and check again, or delete the version so the
// check fails.
class VerificaVersaoJanela : public JanelaFixture {
protected:
    VerificaVersaoJanela()
    {
        catalogo.AddProject(u"ERP"_s);
        catalogo.AddVersion(u"ERP"_s, u"3.0.0"_s);
        catalogo.AddVersion(u"ERP"_s, u"3.1.0"_s, u"3.0.0"_s);
        // The arguments after the version are block, type and order; this row is block 1, order 1.
        // The expected findings below come only from the block 2 rows that follow.
        catalogo.AddScript(u"ERP"_s, u"3.1.0"_s, 1, 2, 1, TextoValidaVersao(TMoldura::Criacao));
        // This command ends with a semicolon and gives no finding; the next one lacks it, and the
        // block at order 10 has no closing slash.
        catalogo.AddScript(u"ERP"_s, u"3.1.0"_s, 2, 1, 1, u"update t set a = 1;"_s);
        catalogo.AddScript(u"ERP"_s, u"3.1.0"_s, 2, 1, 2, u"delete from t where b = 2"_s);
        catalogo.AddScript(u"ERP"_s, u"3.1.0"_s, 2, 3, 10, u"begin\n  p;\nend;"_s);
        catalogo.AddScript(u"ERP"_s, u"3.1.0"_s, 6, 2, 1, TextoFimVersao());
    }

    TFVerificaVersao* Verifica()
    {
        Abre();
        Combo("comboProjeto")->SetValor(u"ERP"_s);
        Combo("comboVersoes")->SetValor(u"3.1.0"_s);
        Clica("btnVerificaVersao");
        // The check window is looked up among the main window's children. EXPECT_NE is used
        // instead of ASSERT_NE because gtest's ASSERT macros only work in functions returning
        // void; each caller asserts on the returned pointer.
        auto* janela = main->findChild<TFVerificaVersao*>();
        EXPECT_NE(janela, nullptr);
        return janela;
    }

    static QStringList Linhas(TFVerificaVersao& AJanela)
    {
        QStringList linhas;
        // Reads through the view's model rather than Modelo(), so the rows come out in the order
        // the view shows after sortByColumn. Each row becomes its column texts joined by '|'.
        const QAbstractItemModel* modelo = AJanela.Grid()->model();
        for (int linha = 0; linha < modelo->rowCount(); ++linha) {
            QStringList colunas;
            for (int coluna = 0; coluna < modelo->columnCount(); ++coluna)
                colunas << modelo->index(linha, coluna).data().toString();
            linhas << colunas.join(u'|');
        }
        return linhas;
    }
};

// Columns: block 2, order 2, the script name built from project, version, block and order, the
// tool column, and the message quoting the command.
const QString C_FALTA_PONTO_E_VIRGULA
    = u"2|2|ERP_3.1.0_2_2|SQL*Plus|Falta \";\" no comando. Comando: delete from t where b = 2"_s;
// Only the first line of the multi-line command, "begin", is quoted in the message.
const QString C_FALTA_BARRA = u"2|10|ERP_3.1.0_2_10|SQL*Plus|Falta / no fim do comando. Comando: begin"_s;

TEST_F(VerificaVersaoJanela, ShowsTheFindingsInScriptOrderAndSortsThemByAColumn)
{
    TFVerificaVersao* janela = Verifica();
    ASSERT_NE(janela, nullptr);
    // The tester watches the window's own model while this test runs and reports broken model
    // rules as warnings rather than failures.
    QAbstractItemModelTester tester(janela->Modelo(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(janela->windowTitle(), u"Verificar Versão ERP / 3.1.0"_s);
    EXPECT_EQ(Linhas(*janela), QStringList({C_FALTA_PONTO_E_VIRGULA, C_FALTA_BARRA}));
    EXPECT_EQ(janela->Resumo()->text(), u"2 achado(s). Dê um duplo clique num achado para abrir o seu script."_s);

    // The order as a number (10 after 2), the finding as text.
    janela->Grid()->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(Linhas(*janela), QStringList({C_FALTA_BARRA, C_FALTA_PONTO_E_VIRGULA}));
    janela->Grid()->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(Linhas(*janela), QStringList({C_FALTA_PONTO_E_VIRGULA, C_FALTA_BARRA}));
    // Descending by message: the text after "Falta " is '/' in one and '"' in the other, and '/'
    // sorts after '"', so the slash finding comes first.
    janela->Grid()->sortByColumn(4, Qt::DescendingOrder);
    EXPECT_EQ(Linhas(*janela), QStringList({C_FALTA_BARRA, C_FALTA_PONTO_E_VIRGULA}));
}

TEST_F(VerificaVersaoJanela, AFindingOpensItsScriptAndTheFixedVersionChecksClean)
{
    TFVerificaVersao* janela = Verifica();
    ASSERT_NE(janela, nullptr);
    // After a descending sort by order, view row 0 is order 10. AbreLinha must map the view row to
    // that finding, not to row 0 of the unsorted model.
    janela->Grid()->sortByColumn(1, Qt::DescendingOrder);
    janela->AbreLinha(0);
    TFArtefatos* artefatos = main->FormAtivo();
    ASSERT_NE(artefatos, nullptr);
    EXPECT_EQ(artefatos->IdVersao(), u"3.1.0"_s);
    const TLinhaScript* atual = artefatos->Scripts()->Linha(artefatos->GridScripts()->Atual());
    ASSERT_NE(atual, nullptr);
    EXPECT_EQ(std::pair(atual->Bloco, atual->Ordem), std::pair(2, 10));

    // The same window is brought forward for the next finding.
    janela->AbreLinha(1);
    // Row 1 of the descending sort is the order 2 finding, and the count of artifacts windows
    // stays at one.
    EXPECT_EQ(main->ListArtefatos().size(), 1);
    atual = artefatos->Scripts()->Linha(artefatos->GridScripts()->Atual());
    ASSERT_NE(atual, nullptr);
    EXPECT_EQ(atual->Ordem, 2);

    // NORDESCRI = 2 matches only the delete row, because no other script in this catalogue has
    // order 2.
    catalogo.Session().Execute(u"UPDATE SCRSCRI SET CSCRISCRI = 'delete from t where b = 2;' WHERE NORDESCRI = 2"_s);
    // char(10) puts the slash on a line of its own after the block, which is what the slash
    // finding asks for.
    catalogo.Session().Execute(u"UPDATE SCRSCRI SET CSCRISCRI = 'begin p; end;' || char(10) || '/' "
                               u"WHERE CIDBLOC = 2 AND NORDESCRI = 10"_s);
    // Checking again re-reads the fixed rows, so both findings disappear and the summary reports
    // the version ready.
    janela->findChild<QPushButton*>(u"btnVerificarDeNovo"_s)->click();
    EXPECT_EQ(Linhas(*janela), QStringList());
    EXPECT_EQ(janela->Resumo()->text(), u"Nada encontrado: a versão 3.1.0 está pronta para gerar."_s);
}

TEST_F(VerificaVersaoJanela, ACheckThatStopsShowsItsErrorAndKeepsTheWindow)
{
    TFVerificaVersao* janela = Verifica();
    ASSERT_NE(janela, nullptr);
    // Clears the recorded dialog requests so the count below sees only the error message.
    UDialogos::LimpaPedidos();
    // Removing the scripts and the version row makes the next check stop with an error instead of
    // producing findings.
    catalogo.Session().Execute(u"DELETE FROM SCRSCRI"_s);
    catalogo.Session().Execute(u"DELETE FROM SCRVERS WHERE CIDVERS = '3.1.0'"_s);
    janela->Verifica();
    ASSERT_EQ(UDialogos::Pedidos().size(), 1);
    EXPECT_EQ(UDialogos::Pedidos()[0].Texto, u"A versão 3.1.0 do projeto ERP não está no catálogo."_s);
    EXPECT_EQ(janela->Resumo()->text(), u"A verificação parou com um erro."_s);
    // The failed check leaves the two earlier findings in the grid.
    EXPECT_EQ(Linhas(*janela).size(), 2);
}

} // namespace
