#pragma once
// The grid of the artifacts window: a tree view that shows "<vazio>" when it has no rows,
// opens the pop-up editors its model asks for, lets the user choose columns, and posts or
// cancels the cell being edited on request.
#include <QStyledItemDelegate>
#include <QTreeView>

class TDelegateArtefatos : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The editor currently open, or null.
    QWidget* Editor() const { return FEditor; }

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override;
    void destroyEditor(QWidget* AEditor, const QModelIndex& AIndex) const override;
    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override;
    void updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption,
                              const QModelIndex& AIndex) const override;
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    bool editorEvent(QEvent* AEvent, QAbstractItemModel* AModel, const QStyleOptionViewItem& AOption,
                     const QModelIndex& AIndex) override;
    // Where a cell of the selected row draws its ellipsis button.
    static QRect RetanguloElipse(const QRect& ACelula);

signals:
    // The ellipsis button of a cell was clicked.
    void ElipseClicada(const QModelIndex& AIndex);

private:
    mutable QWidget* FEditor = nullptr;
};

class TGradeArtefatos : public QTreeView {
    Q_OBJECT
public:
    explicit TGradeArtefatos(QWidget* AParent = nullptr);
    // Posts (Grava) or drops (Cancela) the cell being edited; nothing without one.
    void Grava();
    void Cancela();
    bool Editando() const;
    TDelegateArtefatos* Delegate() const { return FDelegate; }
    // Shows only the rows with a cell that contains the text (any letter case), and the
    // groups that keep such a row; an empty text shows every row. Kept across reloads.
    void SetFiltro(const QString& ATexto);
    const QString& Filtro() const { return FFiltro; }

    void setModel(QAbstractItemModel* AModel) override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    void MenuColunas(const QPoint& APosicao);
    void AplicaFiltro();
    bool Confere(int ALinha, const QModelIndex& APai) const;
    TDelegateArtefatos* FDelegate;
    QString FFiltro;
    bool FFiltrado = false;
};
