#pragma once
// A property inspector: the properties an object declares (its own and its bases' below
// QObject, in declaration order) as a two-column grid of names and editable values, built
// from the object's QMetaObject. Enter moves on to the next value.
#include <QAbstractTableModel>
#include <QMetaProperty>
#include <QPointer>
#include <QTreeView>

class TPropertyModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColuna { ColNome, ColValor, QtdeColunas };

    explicit TPropertyModel(QObject* AParent = nullptr);
    // Shows AObject's properties; null shows nothing. The object is not owned.
    void SetObject(QObject* AObject);
    QObject* Object() const { return FObject; }
    void SetReadOnly(bool AReadOnly);

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;

signals:
    // A value was written to the object.
    void Edited(const QString& APropriedade);

private:
    QPointer<QObject> FObject;
    QList<QMetaProperty> FPropriedades;
    bool FReadOnly = false;
};

class TPropertyInspector : public QTreeView {
    Q_OBJECT
public:
    explicit TPropertyInspector(QWidget* AParent = nullptr);
    void SetObject(QObject* AObject);
    QObject* Object() const { return FModel->Object(); }
    void SetReadOnly(bool AReadOnly) { FModel->SetReadOnly(AReadOnly); }
    TPropertyModel* Model() const { return FModel; }

signals:
    void Edited(const QString& APropriedade);

protected:
    void closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint) override;

private:
    TPropertyModel* FModel;
};
