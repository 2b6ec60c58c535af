/*
 * Combo box over its own QStandardItemModel, one column per caption, whose rows carry a key in
 * Qt::UserRole and an extra value in C_EXTRA on the first cell. The chosen value is kept apart
 * from the selection in FValor: SetValor stores it and MostraValor selects the row whose key
 * matches, so the selection follows the value when rows are cleared and reloaded. With more than
 * one column the drop-down becomes a tree list, whose columns are sized each time it opens.
 */
#include "ui/ULookupCombo.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

namespace {
// Role of the extra value, separate from Qt::UserRole, which holds the key.
constexpr int C_EXTRA = Qt::UserRole + 10;
}

// For a tree list each column takes the larger of its contents and its caption, and the widths are
// summed. For example, columns of 60 and 120 with a 1-pixel frame and a 15-pixel scroll bar give
// 60+120+2+15 = 197. A plain list measures only the model column it shows.
void AjustaLarguraLista(QComboBox* ACombo)
{
    QAbstractItemView* lista = ACombo->view();
    int largura = 0;
    if (auto* arvore = qobject_cast<QTreeView*>(lista)) {
        for (int coluna = 0; coluna < ACombo->model()->columnCount(); ++coluna) {
            const int medida = qMax(lista->sizeHintForColumn(coluna), arvore->header()->sectionSizeHint(coluna));
            arvore->setColumnWidth(coluna, medida);
            largura += medida;
        }
    } else {
        largura = lista->sizeHintForColumn(ACombo->modelColumn());
    }
    largura += 2 * lista->frameWidth() + lista->verticalScrollBar()->sizeHint().width();
    lista->setMinimumWidth(largura);
}

TLookupCombo::TLookupCombo(const QStringList& AColunas, QWidget* AParent)
    : QComboBox(AParent)
    , FModelo(new QStandardItemModel(0, int(AColunas.size()), this))
{
    FModelo->setHorizontalHeaderLabels(AColunas);
    setModel(FModelo);
    if (AColunas.size() > 1) {
        auto* lista = new QTreeView(this);
        lista->setRootIsDecorated(false);
        lista->setItemsExpandable(false);
        lista->setAllColumnsShowFocus(true);
        lista->header()->setStretchLastSection(true);
        setView(lista);
    }
    // Wide enough for the longest value at all times: the ribbon gives up captions instead.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setMinimumContentsLength(10);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // activated comes only from a user's choice, so a pick goes through SetValor and emits
    // ValorAlterado, while setCurrentIndex called from code does not.
    connect(this, &QComboBox::activated, this, [this](int ALinha) { SetValor(ChaveDaLinha(ALinha)); });
    // The combo box moves to its first row when rows arrive in an empty list: back to the
    // value's row.
    connect(FModelo, &QAbstractItemModel::rowsInserted, this, &TLookupCombo::MostraValor);
    connect(FModelo, &QAbstractItemModel::rowsRemoved, this, &TLookupCombo::MostraValor);
}

void TLookupCombo::Limpa()
{
    FModelo->removeRows(0, FModelo->rowCount());
}

// Key and extra are stored on the first cell only; each text becomes one cell, one per column.
void TLookupCombo::AdicionaLinha(const QVariant& AChave, const QStringList& ATextos, const QVariant& AExtra)
{
    QList<QStandardItem*> itens;
    for (const QString& texto : ATextos)
        itens << new QStandardItem(texto);
    itens.first()->setData(AChave, Qt::UserRole);
    itens.first()->setData(AExtra, C_EXTRA);
    FModelo->appendRow(itens);
}

int TLookupCombo::Linhas() const
{
    return FModelo->rowCount();
}

QVariant TLookupCombo::ChaveDaLinha(int ALinha) const
{
    return FModelo->index(ALinha, 0).data(Qt::UserRole);
}

// Compares keys as strings without regard to case and returns the first match, or an invalid
// QVariant when no row matches.
QVariant TLookupCombo::ChaveSemCaso(const QString& ATexto) const
{
    for (int linha = 0; linha < Linhas(); ++linha)
        if (ChaveDaLinha(linha).toString().compare(ATexto, Qt::CaseInsensitive) == 0)
            return ChaveDaLinha(linha);
    return {};
}

// Signals and returns true only when the value changed; an empty optional means no value and
// clears the selection.
bool TLookupCombo::SetValor(const std::optional<QVariant>& AValor)
{
    const bool mudou = FValor != AValor;
    FValor = AValor;
    MostraValor();
    if (mudou)
        emit ValorAlterado();
    return mudou;
}

void TLookupCombo::MostraValor()
{
    // findData searches the key role; a value with no row gives -1, so the combo shows nothing
    // while FValor keeps the value until its row arrives.
    setCurrentIndex(FValor ? findData(*FValor) : -1);
}

QVariant TLookupCombo::Extra() const
{
    // Reads the extra of the row shown, not of FValor; the result is invalid when no row is
    // selected.
    return currentIndex() >= 0 ? FModelo->index(currentIndex(), 0).data(C_EXTRA) : QVariant();
}

void TLookupCombo::showPopup()
{
    // Widths are measured again on each opening, so rows added since the last one are counted.
    AjustaLarguraLista(this);
    QComboBox::showPopup();
}
