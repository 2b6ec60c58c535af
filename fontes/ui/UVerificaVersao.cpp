/*
 * Shows the findings of a version's check in a read-only grid. TAchadosModel holds the findings as
 * a flat table, and a QSortFilterProxyModel sorts them by the model's OrdenacaoRole.
 * TFVerificaVersao runs the check callback, loads its result into the model, and maps an activated
 * sorted row back to the model's row before opening that finding's script. The check runs once
 * from the constructor and again on each click of "Verificar de novo".
 */
#include "ui/UVerificaVersao.h"

#include "frame/UErros.h"
#include "ui/UDialogos.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Column indexes as data uses them: ColBloco and ColOrdem get their own sort keys and ColAchado
// gets the tool tip, so these positions must agree with ColunasAchado and TitulosAchado.
enum TColuna { ColBloco, ColOrdem, ColId, ColTipo, ColAchado };
} // namespace

TAchadosModel::TAchadosModel(QObject* AParent)
    : QAbstractTableModel(AParent)
{
}

void TAchadosModel::SetAchados(QList<TAchado> AAchados)
{
    // A full reset makes the proxy and the grid drop every index they held and read the new list
    // again; the proxy then re-sorts it by the current column.
    beginResetModel();
    FAchados = std::move(AAchados);
    endResetModel();
}

int TAchadosModel::rowCount(const QModelIndex& AParent) const
{
    // A flat table: only the invisible root has rows, so a valid parent has none.
    return AParent.isValid() ? 0 : int(FAchados.size());
}

int TAchadosModel::columnCount(const QModelIndex& AParent) const
{
    // The column count comes from the titles, so a value past the last title is never shown.
    return AParent.isValid() ? 0 : int(TitulosAchado().size());
}

QVariant TAchadosModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return {};
    const TAchado& achado = FAchados[AIndex.row()];
    // Block and order give their raw values, so they compare as numbers: 10 sorts after 9, where
    // the text "10" would sort before "9". Every other column falls through to its display text.
    if (ARole == OrdenacaoRole) {
        // Findings without a block (the version's, the change-log entries') sort first.
        switch (AIndex.column()) {
        case ColBloco: return achado.Bloco;
        case ColOrdem: return achado.Ordem;
        default: break;
        }
    }
    if (ARole == OrdenacaoRole || ARole == Qt::DisplayRole)
        return ColunasAchado(achado).value(AIndex.column());
    // The full message goes into the tool tip of the finding column, since the grid does not wrap
    // words.
    if (ARole == Qt::ToolTipRole && AIndex.column() == ColAchado)
        return achado.Mensagem;
    return {};
}

QVariant TAchadosModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
        return {};
    return TitulosAchado().value(ASection);
}

// ---------------------------------------------------------------------------------------

TFVerificaVersao::TFVerificaVersao(const QString& AIdProjeto, const QString& AIdVersao,
    std::function<QList<TAchado>()> AVerifica, std::function<void(const TAchado&)> AAbreScript, QWidget* AParent)
    : QDialog(AParent)
    , FIdProjeto(AIdProjeto)
    , FIdVersao(AIdVersao)
    , FVerifica(std::move(AVerifica))
    , FAbreScript(std::move(AAbreScript))
    , FModelo(new TAchadosModel(this))
    , FOrdenado(new QSortFilterProxyModel(this))
    , FGrid(new QTableView(this))
    , FResumo(new QLabel(this))
{
    setObjectName(u"FormVerificaVersao"_s);
    setWindowTitle(u"Verificar Versão %1 / %2"_s.arg(AIdProjeto, AIdVersao));
    FOrdenado->setSourceModel(FModelo);
    // The proxy sorts by the numeric keys of data, not by the text shown.
    FOrdenado->setSortRole(TAchadosModel::OrdenacaoRole);
    FGrid->setObjectName(u"gridAchados"_s);
    FGrid->setModel(FOrdenado);
    FGrid->setSortingEnabled(true);
    // Column -1 keeps the rows in the order the check returned them until the user clicks a
    // header.
    FGrid->sortByColumn(-1, Qt::AscendingOrder);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->setStretchLastSection(true);
    FGrid->setWordWrap(false);
    FResumo->setObjectName(u"resumoAchados"_s);
    FResumo->setTextFormat(Qt::PlainText);
    // The row given here is the proxy's sorted row; AbreLinha maps it back to the model.
    connect(FGrid, &QTableView::activated, this, [this](const QModelIndex& AIndex) { AbreLinha(AIndex.row()); });

    auto* deNovo = new QPushButton(u"Verificar de novo"_s, this);
    deNovo->setObjectName(u"btnVerificarDeNovo"_s);
    // Neither button becomes the default, so Enter on the grid reaches activated instead of
    // pressing a button.
    deNovo->setAutoDefault(false);
    connect(deNovo, &QPushButton::clicked, this, &TFVerificaVersao::Verifica);
    auto* fechar = new QPushButton(u"Fechar"_s, this);
    fechar->setAutoDefault(false);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(FResumo, 1);
    botoes->addWidget(deNovo);
    botoes->addWidget(fechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(botoes);
    layout->addWidget(FGrid);
    resize(900, 420);
    // The first check runs before the dialog is shown, so it opens with its findings or after the
    // error box.
    Verifica();
}

void TFVerificaVersao::Verifica()
{
    // The cursor is restored on every way out of the block, including an exception of a kind not
    // caught below.
    struct TCursorOcupado {
        TCursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~TCursorOcupado() { QApplication::restoreOverrideCursor(); }
    };
    QList<TAchado> achados;
    QString erro;
    {
        // The busy cursor lives only inside this block, so it is gone before an error box opens.
        const TCursorOcupado ocupado;
        FResumo->setText(u"Verificando..."_s);
        try {
            achados = FVerifica();
        } catch (const EBrimlowError& e) {
            erro = e.Message();
        } catch (const std::exception& e) {
            erro = QString::fromLocal8Bit(e.what());
        }
    }
    // On an error the findings of the previous check stay in the model.
    if (!erro.isNull()) {
        FResumo->setText(u"A verificação parou com um erro."_s);
        UDialogos::MostraErro(this, erro);
        return;
    }
    FModelo->SetAchados(achados);
    FGrid->resizeColumnsToContents();
    FResumo->setText(achados.isEmpty()
            ? u"Nada encontrado: a versão %1 está pronta para gerar."_s.arg(FIdVersao)
            : u"%1 achado(s). Dê um duplo clique num achado para abrir o seu script."_s.arg(achados.size()));
}

void TFVerificaVersao::AbreLinha(int ALinha)
{
    // The index is invalid for a row outside the proxy, and FAbreScript may be empty; in both
    // cases nothing opens.
    const QModelIndex index = FOrdenado->mapToSource(FOrdenado->index(ALinha, 0));
    if (index.isValid() && FAbreScript)
        FAbreScript(FModelo->Achado(index.row()));
}
