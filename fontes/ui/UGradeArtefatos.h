#pragma once
// The grid of the artifacts window: a tree view over its model through a TFiltroArtefatos
// (filter and sort), that shows "<vazio>" when the model has no rows, keeps block groups
// spanning the grid and open unless the user closed them, opens the pop-up editors its model
// asks for, lets the user choose columns, and posts or cancels the cell being edited on
// request. Tab and Shift+Tab move across the editable cells of the current row; Enter
// (Ctrl+Enter in a memo) posts; Escape cancels.
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTreeView>

class QPlainTextEdit;
class TFiltroArtefatos;

class TDelegateArtefatos : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The editor currently open, or null.
    QWidget* Editor() const { return FEditor; }
    // The value the next editor opened on the cell starts with, instead of the cell's own
    // (what the user had typed when the post failed).
    void SetRascunho(const QModelIndex& AIndex, const QVariant& AValor);

    QWidget* createEditor(
        QWidget* AParent, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    void destroyEditor(QWidget* AEditor, const QModelIndex& AIndex) const override;
    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override;
    void updateEditorGeometry(
        QWidget* AEditor, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    bool editorEvent(QEvent* AEvent, QAbstractItemModel* AModel, const QStyleOptionViewItem& AOption,
        const QModelIndex& AIndex) override;
    // Where a cell of the selected row draws its ellipsis button.
    static QRect RetanguloElipse(const QRect& ACelula);
    // Places a pop-up memo over the grid, anchored at the cell.
    static void PosicionaMemo(QWidget* AMemo, const QRect& ACelula);

signals:
    // The ellipsis button of a cell was clicked.
    void ElipseClicada(const QModelIndex& AIndex);

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    mutable QWidget* FEditor = nullptr;
    mutable QPersistentModelIndex FIndiceRascunho;
    mutable QVariant FRascunho;
};

class TGradeArtefatos : public QTreeView {
    Q_OBJECT
public:
    explicit TGradeArtefatos(QWidget* AParent = nullptr);
    // The model the grid shows; model() is the filter over it.
    void SetModelo(QAbstractItemModel* AModelo);
    TFiltroArtefatos* Proxy() const { return FProxy; }
    // Posts (Grava) or drops (Cancela) the cell being edited; nothing without one.
    void Grava();
    void Cancela();
    bool Editando() const;
    // Opens the model's cell's editor again with AValor in it.
    void EditaDeNovo(const QModelIndex& AIndex, const QVariant& AValor);
    TDelegateArtefatos* Delegate() const { return FDelegate; }
    // The window speaks its model's indexes: the current cell (invalid: none), and the cell
    // made current and scrolled to (false when the grid does not show it).
    QModelIndex Atual() const;
    bool SetAtual(const QModelIndex& AIndex);
    // The first row current (the first script of the first group), the grid at its top;
    // nothing on an empty grid.
    void MostraInicio();
    // The model's cell current, with its editor open.
    void EditaCelula(const QModelIndex& AIndex);
    // Shows only the rows with a cell that contains the text (any letter case), and the
    // groups that keep such a row; an empty text shows every row. Kept across reloads.
    void SetFiltro(const QString& ATexto);
    const QString& Filtro() const;

    // Every column but the last as wide as its caption and its texts (up to a limit); the
    // last one takes the rest.
    void AjustaColunas();

    // The read-only pop-up of a memo cell that cannot be edited, while it is open.
    QPlainTextEdit* Visualizador() const;

    using QTreeView::edit;

signals:
    // The Delete key on a row, outside any editor: the window asks and deletes.
    void ExclusaoPedida();
    // The cell's editor closed, its value posted or dropped.
    void EdicaoEncerrada();

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    QModelIndex moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers) override;
    bool edit(const QModelIndex& AIndex, EditTrigger ATrigger, QEvent* AEvent) override;
    void closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint) override;

private:
    void MenuColunas(const QPoint& APosicao);
    // The block group rows span the grid and are open, unless the user closed their block.
    void MostraGrupos();
    void GrupoAberto(const QModelIndex& AGrupo, bool AAberto);
    // The next (previous) editable cell of the row, in the order the columns are shown;
    // wraps around within the row.
    QModelIndex CelulaEditavel(const QModelIndex& AAtual, int APasso) const;
    void MostraTexto(const QModelIndex& AIndex);
    TDelegateArtefatos* FDelegate;
    TFiltroArtefatos* FProxy;
    QPointer<QPlainTextEdit> FVisualizador;
    // The blocks whose group the user closed.
    QSet<int> FFechados;
};
