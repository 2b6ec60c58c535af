#include "ui/UFiltroArtefatos.h"

#include "ui/UArtefatosModelos.h"

namespace {

// Nulls first, numbers as numbers, texts without regard to case.
int Compara(const QVariant& A, const QVariant& B)
{
    if (A.isNull() || B.isNull())
        return int(!A.isNull()) - int(!B.isNull());
    bool numeroA = false;
    bool numeroB = false;
    const qlonglong a = A.toLongLong(&numeroA);
    const qlonglong b = B.toLongLong(&numeroB);
    if (numeroA && numeroB)
        return a < b ? -1 : int(a > b);
    return A.toString().compare(B.toString(), Qt::CaseInsensitive);
}

} // namespace

TFiltroArtefatos::TFiltroArtefatos(QObject* AParent)
    : QSortFilterProxyModel(AParent)
{
    // A group row has no text of its own: it shows while a script under it does.
    setRecursiveFilteringEnabled(true);
    setSortRole(TRoles::Ordenacao);
    setDynamicSortFilter(false);
}

void TFiltroArtefatos::SetFiltro(const QString& ATexto)
{
    // A text that holds the previous one only takes rows away. Any other may let rows in,
    // which (the dynamic sort being off) would come in the model's order: the rows are
    // filtered and sorted anew, in one pass.
    const bool estreita = ATexto.contains(FFiltro, Qt::CaseInsensitive);
    FFiltro = ATexto;
    invalidateRowsFilter();
    // Rows let in come in the model's order, which is often the sort's already (the order
    // column's): they are sorted only when it is not.
    if (!estreita && sortColumn() >= 0 && !EmOrdem({}))
        sort(sortColumn(), sortOrder());
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
}

bool TFiltroArtefatos::EmOrdem(const QModelIndex& AParent) const
{
    const int linhas = rowCount(AParent);
    for (int linha = 0; linha < linhas; ++linha) {
        const QModelIndex atual = index(linha, sortColumn(), AParent);
        if (linha > 0) {
            const QModelIndex anterior = index(linha - 1, sortColumn(), AParent);
            const bool inverte = sortOrder() == Qt::DescendingOrder;
            if (inverte ? lessThan(mapToSource(anterior), mapToSource(atual))
                        : lessThan(mapToSource(atual), mapToSource(anterior)))
                return false;
        }
        if (hasChildren(atual.siblingAtColumn(0)) && !EmOrdem(atual.siblingAtColumn(0)))
            return false;
    }
    return true;
}

bool TFiltroArtefatos::filterAcceptsRow(int ASourceRow, const QModelIndex& ASourceParent) const
{
    // A plain text search: a regular expression made of the text costs more on every cell.
    if (FFiltro.isEmpty())
        return true;
    const QAbstractItemModel* modelo = sourceModel();
    for (int coluna = 0; coluna < modelo->columnCount(ASourceParent); ++coluna)
        if (modelo->index(ASourceRow, coluna, ASourceParent)
                .data(Qt::EditRole)
                .toString()
                .contains(FFiltro, Qt::CaseInsensitive))
            return true;
    return false;
}

QVariant TFiltroArtefatos::data(const QModelIndex& AIndex, int ARole) const
{
    if (ARole == Qt::DisplayRole && !FFiltro.isEmpty() && AIndex.column() == 0)
        if (const QVariant bloco = AIndex.data(TRoles::Bloco); bloco.isValid())
            return RotuloGrupo(bloco.toInt(), sourceModel()->rowCount(mapToSource(AIndex)), rowCount(AIndex));
    return QSortFilterProxyModel::data(AIndex, ARole);
}

QVariant TFiltroArtefatos::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    // A first click on a header sorts ascending, the next one reverses.
    if (ARole == Qt::InitialSortOrderRole)
        return Qt::AscendingOrder;
    return QSortFilterProxyModel::headerData(ASection, AOrientation, ARole);
}

bool TFiltroArtefatos::lessThan(const QModelIndex& ALeft, const QModelIndex& ARight) const
{
    // Ties keep the model's order, the order column's; group rows have no value, so they keep
    // the block order.
    if (const int c = Compara(ALeft.data(sortRole()), ARight.data(sortRole())); c != 0)
        return c < 0;
    return NaOrdemDoModelo(ALeft, ARight);
}

bool TFiltroArtefatos::NaOrdemDoModelo(const QModelIndex& ALeft, const QModelIndex& ARight) const
{
    return sortOrder() == Qt::AscendingOrder ? ALeft.row() < ARight.row() : ALeft.row() > ARight.row();
}
