#pragma once
// What an artifacts grid shows of its model: the rows with a cell that contains the filter
// text (and the block groups that keep such a row), sorted on the column whose header was
// clicked. Sorting orders the scripts within each block group; the groups keep the block
// order. While a filter is on, a group's caption counts the scripts shown out of its total.
// Rows stay where they are while their cells are edited: the filter and the sort apply
// again on a reload, a new filter text or a header click.
#include <QSortFilterProxyModel>

class TFiltroArtefatos : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TFiltroArtefatos(QObject* AParent = nullptr);
    // Rows with a cell that contains the text (in any letter case) as it is edited: a
    // script's whole text, a change-log kind's letter. An empty text shows every row.
    void SetFiltro(const QString& ATexto);
    const QString& Filtro() const { return FFiltro; }

    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int ASourceRow, const QModelIndex& ASourceParent) const override;
    bool lessThan(const QModelIndex& ALeft, const QModelIndex& ARight) const override;

private:
    // Whether the rows under AParent, and theirs, stand as the sort puts them.
    bool EmOrdem(const QModelIndex& AParent) const;
    // The rows in the model's order, whichever way the column sorts.
    bool NaOrdemDoModelo(const QModelIndex& ALeft, const QModelIndex& ARight) const;
    QString FFiltro;
};
