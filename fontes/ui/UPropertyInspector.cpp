/*
 * Lists one object's Qt properties in a two-column model, edited through a tree view. SetObject
 * rebuilds the row list from the object's meta-object inside a model reset. data reads each value
 * from the object on every request, and setData writes through QMetaProperty, then emits Edited,
 * which the view passes on. The object is held in a QPointer, so once it is destroyed the model
 * reports no rows.
 */
#include "ui/UPropertyInspector.h"

#include <QHeaderView>

TPropertyModel::TPropertyModel(QObject* AParent)
    : QAbstractTableModel(AParent)
{
}

void TPropertyModel::SetObject(QObject* AObject)
{
    beginResetModel();
    FObject = AObject;
    FPropriedades.clear();
    if (AObject) {
        const QMetaObject* meta = AObject->metaObject();
        // Starting at QObject's own property count skips the properties QObject itself declares.
        for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
            FPropriedades << meta->property(i);
    }
    endResetModel();
}

void TPropertyModel::SetReadOnly(bool AReadOnly)
{
    // No reset is sent: the flag takes effect the next time flags() is asked or an edit is tried.
    FReadOnly = AReadOnly;
}

int TPropertyModel::rowCount(const QModelIndex& AParent) const
{
    return AParent.isValid() || !FObject ? 0 : int(FPropriedades.size());
}

int TPropertyModel::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : QtdeColunas;
}

QVariant TPropertyModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid() || !FObject || (ARole != Qt::DisplayRole && ARole != Qt::EditRole))
        return {};
    const QMetaProperty& propriedade = FPropriedades[AIndex.row()];
    if (AIndex.column() == ColNome)
        return QString::fromLatin1(propriedade.name());
    // Display and edit roles both give the live value, so an editor opens with the current value.
    return propriedade.read(FObject);
}

QVariant TPropertyModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
        return {};
    return ASection == ColNome ? QStringLiteral("Propriedade") : QStringLiteral("Valor");
}

Qt::ItemFlags TPropertyModel::flags(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only the value column of a writable property can be edited, and none while read-only.
    if (AIndex.column() == ColValor && !FReadOnly && FPropriedades[AIndex.row()].isWritable())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TPropertyModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    // Going through flags() applies the read-only and writable checks to programmatic calls too.
    if (ARole != Qt::EditRole || !(flags(AIndex) & Qt::ItemIsEditable) || !FObject)
        return false;
    const QMetaProperty& propriedade = FPropriedades[AIndex.row()];
    // A write the property refuses returns false and emits nothing.
    if (!propriedade.write(FObject, AValue))
        return false;
    emit dataChanged(AIndex, AIndex);
    emit Edited(QString::fromLatin1(propriedade.name()));
    return true;
}

// ---------------------------------------------------------------------------------------

TPropertyInspector::TPropertyInspector(QWidget* AParent)
    : QTreeView(AParent)
    , FModel(new TPropertyModel(this))
{
    setModel(FModel);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed starts editing as soon as the user types on a selected value.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    header()->setStretchLastSection(true);
    header()->resizeSection(TPropertyModel::ColNome, 188);
    connect(FModel, &TPropertyModel::Edited, this, &TPropertyInspector::Edited);
}

void TPropertyInspector::SetObject(QObject* AObject)
{
    FModel->SetObject(AObject);
    header()->resizeSection(TPropertyModel::ColNome, 188);
}

// Enter posts the value and moves on to the next property's value.
void TPropertyInspector::closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint)
{
    // The base class gets NoHint instead of SubmitModelCache, so it only closes the editor; moving
    // to the next row is done below.
    QTreeView::closeEditor(
        AEditor, AHint == QAbstractItemDelegate::SubmitModelCache ? QAbstractItemDelegate::NoHint : AHint);
    if (AHint != QAbstractItemDelegate::SubmitModelCache)
        return;
    // E.g. finishing the value in row 3 opens row 4's value. On the last row the index is invalid
    // and editing just ends. A value that cannot be edited is only selected.
    const QModelIndex proximo = FModel->index(currentIndex().row() + 1, TPropertyModel::ColValor);
    if (proximo.isValid()) {
        setCurrentIndex(proximo);
        edit(proximo);
    }
}
