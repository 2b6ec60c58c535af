/*
 * An editable tree grid of artifacts, with its item delegate. TGradeArtefatos shows its source
 * model through a TFiltroArtefatos proxy, so indexes passed to or returned by its public methods
 * are source indexes, mapped on the way in and out. Rows carrying TRoles::Bloco are drawn as
 * spanning group rows; their collapsed state is kept by block number across resets and filtering.
 * TDelegateArtefatos picks each cell's editor from TRoles::Editor and remembers the open editor so
 * the grid can post or cancel it. It can also seed the next editor with a draft. Memo cells edit
 * in a pop-up over the grid; memo cells that cannot be changed open a read-only viewer.
 */
#include "ui/UGradeArtefatos.h"

#include "ui/UArtefatosModelos.h"
#include "ui/UFiltroArtefatos.h"
#include "ui/ULookupCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <utility>

namespace {

// The size of both the memo editor and the read-only viewer, whatever the cell's size.
constexpr QSize C_TAMANHO_MEMO(480, 320);

TEditor TipoEditor(const QModelIndex& AIndex)
{
    return static_cast<TEditor>(AIndex.data(TRoles::Editor).toInt());
}

bool EhMemo(const QModelIndex& AIndex)
{
    return TipoEditor(AIndex) == TEditor::MemoScript || TipoEditor(AIndex) == TEditor::MemoComentario;
}

// A memo laid out as the cell's pop-up editor: scripts in their own font, unwrapped.
void PreparaMemo(QPlainTextEdit* AMemo, const QModelIndex& AIndex)
{
    // Scripts keep their lines unwrapped, with a horizontal bar always shown. Comments wrap at the
    // memo's width and have no horizontal bar.
    const bool script = TipoEditor(AIndex) == TEditor::MemoScript;
    AMemo->setLineWrapMode(script ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    AMemo->setHorizontalScrollBarPolicy(script ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    AMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The font changes only when the model gives one for the cell.
    if (const QVariant fonte = AIndex.data(Qt::FontRole); fonte.isValid())
        AMemo->setFont(fonte.value<QFont>());
    // The memo is drawn over other cells, so it fills its own background.
    AMemo->setAutoFillBackground(true);
}

// The text of a cell that cannot be changed, to read, select and copy; Escape or leaving it
// closes it.
class TVisualizadorMemo : public QPlainTextEdit {
public:
    explicit TVisualizadorMemo(QWidget* AParent)
        : QPlainTextEdit(AParent)
    {
        setObjectName(QStringLiteral("visualizadorMemo"));
        // Each way it closes, Escape or losing focus, also deletes it.
        setAttribute(Qt::WA_DeleteOnClose);
        setReadOnly(true);
        // Text can be selected by mouse and keyboard, but the flags allow no editing.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }

protected:
    void keyPressEvent(QKeyEvent* AEvent) override
    {
        if (AEvent->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QPlainTextEdit::keyPressEvent(AEvent);
    }
    void focusOutEvent(QFocusEvent* AEvent) override
    {
        QPlainTextEdit::focusOutEvent(AEvent);
        // The context menu (copy, select all) takes the focus for a while.
        if (AEvent->reason() != Qt::PopupFocusReason)
            close();
    }
};

} // namespace

QWidget* TDelegateArtefatos::createEditor(
    QWidget* AParent, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
    QWidget* editor = nullptr;
    switch (TipoEditor(AIndex)) {
    case TEditor::MemoScript:
    case TEditor::MemoComentario: {
        auto* memo = new QPlainTextEdit(AParent);
        PreparaMemo(memo, AIndex);
        editor = memo;
        break;
    }
    case TEditor::TipoChangeLog: {
        auto* combo = new QComboBox(AParent);
        // The item data is the letter, which setModelData stores. The icon and caption are only
        // for display.
        for (const char* tipo : {"N", "M", "C"})
            combo->addItem(
                IconeTipoChangeLog(QLatin1String(tipo)), RotuloTipoChangeLog(QLatin1String(tipo)), QLatin1String(tipo));
        AjustaLarguraLista(combo);
        editor = combo;
        break;
    }
    case TEditor::Modulo: {
        auto* combo = new QComboBox(AParent);
        // Editable so that a module not in ListaModulos can be typed. setModelData then stores the
        // typed text, not item data.
        combo->setEditable(true);
        combo->addItems(ListaModulos());
        AjustaLarguraLista(combo);
        editor = combo;
        break;
    }
    case TEditor::Padrao:
    case TEditor::ChangeSet: editor = QStyledItemDelegate::createEditor(AParent, AOption, AIndex); break;
    }
    // Only the latest editor is remembered. The grid's Editando, Grava and Cancela work on it
    // through Editor().
    FEditor = editor;
    return editor;
}

void TDelegateArtefatos::destroyEditor(QWidget* AEditor, const QModelIndex& AIndex) const
{
    // An older editor destroyed after a newer one was created does not clear the newer one.
    if (AEditor == FEditor)
        FEditor = nullptr;
    QStyledItemDelegate::destroyEditor(AEditor, AIndex);
}

void TDelegateArtefatos::SetRascunho(const QModelIndex& AIndex, const QVariant& AValor)
{
    FIndiceRascunho = AIndex;
    FRascunho = AValor;
}

void TDelegateArtefatos::setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const
{
    // A draft is taken once, by the first editor of its cell.
    const bool rascunho = FIndiceRascunho.isValid() && FIndiceRascunho == AIndex;
    // std::exchange empties FRascunho as it is read, so a later editor of the same cell gets the
    // model's value.
    const QVariant dado = rascunho ? std::exchange(FRascunho, {}) : AIndex.data(Qt::EditRole);
    if (rascunho)
        FIndiceRascunho = QPersistentModelIndex();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(AEditor)) {
        memo->setPlainText(dado.toString());
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(AEditor)) {
        const QString valor = dado.toString();
        if (combo->isEditable()) {
            combo->setCurrentText(valor);
            return;
        }
        const int item = combo->findData(valor);
        // A value other than N, M or C, an empty one included, selects the C item.
        combo->setCurrentIndex(item >= 0 ? item : combo->findData(QStringLiteral("C")));
        return;
    }
    if (rascunho) {
        // A draft goes into the editor's user property, the same property the base class fills
        // from the model, such as a line edit's text.
        AEditor->setProperty(AEditor->metaObject()->userProperty().name(), dado);
        return;
    }
    QStyledItemDelegate::setEditorData(AEditor, AIndex);
}

void TDelegateArtefatos::setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(AEditor)) {
        // The memo gives line feeds only: a text stored with CR LF keeps them.
        const QString anterior = AIndex.data(Qt::EditRole).toString();
        // With a stored "a\r\nb" and an unchanged memo giving "a\nb", the text becomes "a\r\nb"
        // again. It equals the old value, so nothing is written.
        QString texto = memo->toPlainText();
        if (anterior.contains(QLatin1String("\r\n")))
            texto.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        if (texto != anterior)
            AModel->setData(AIndex, texto);
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(AEditor)) {
        // Comparing with the cell's value keeps an unchanged choice from writing to the model.
        const QVariant valor = combo->isEditable() ? QVariant(combo->currentText()) : combo->currentData();
        if (valor != AIndex.data(Qt::EditRole))
            AModel->setData(AIndex, valor);
        return;
    }
    QStyledItemDelegate::setModelData(AEditor, AModel, AIndex);
}

void TDelegateArtefatos::updateEditorGeometry(
    QWidget* AEditor, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
    if (qobject_cast<QPlainTextEdit*>(AEditor)) {
        // The memo ignores the cell's size: PosicionaMemo gives it its fixed size, anchored at the
        // cell.
        PosicionaMemo(AEditor, AOption.rect);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(AEditor, AOption, AIndex);
}

QRect TDelegateArtefatos::RetanguloElipse(const QRect& ACelula)
{
    // The button is the cell height plus 4 px wide, never wider than the cell, at its right end. A
    // 100 by 20 cell at x 0 gets a button from x 76 to 99.
    const int largura = qMin(ACelula.height() + 4, ACelula.width());
    return QRect(ACelula.right() - largura + 1, ACelula.top(), largura, ACelula.height());
}

// The ellipsis button shows on the selected (focused) row only, as the other edit buttons.
// (The options a view passes with a mouse event do not carry the selected state.)
static bool MostraElipse(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex)
{
    if (TipoEditor(AIndex) != TEditor::ChangeSet)
        return false;
    if (AOption.state.testFlag(QStyle::State_Selected))
        return true;
    // Otherwise the view's selection model decides. A view without one shows no button.
    const auto* grade = qobject_cast<const QAbstractItemView*>(AOption.widget);
    return grade && grade->selectionModel() && grade->selectionModel()->isSelected(AIndex);
}

void TDelegateArtefatos::paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
    if (!MostraElipse(AOption, AIndex)) {
        QStyledItemDelegate::paint(APainter, AOption, AIndex);
        return;
    }
    QStyleOptionViewItem texto = AOption;
    const QRect botao = RetanguloElipse(AOption.rect);
    // The text ends one pixel left of the button, so it is never drawn beneath it.
    texto.rect.setRight(botao.left() - 1);
    QStyledItemDelegate::paint(APainter, texto, AIndex);
    QStyleOptionButton opcao;
    opcao.rect = botao;
    opcao.text = QStringLiteral("…");
    opcao.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget* widget = AOption.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &opcao, APainter, widget);
}

bool TDelegateArtefatos::editorEvent(
    QEvent* AEvent, QAbstractItemModel* AModel, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex)
{
    // Only a left-button release inside the button is taken. It emits ElipseClicada and is
    // consumed, so it never starts an edit. Other events go to the base class.
    if (AEvent->type() == QEvent::MouseButtonRelease && MostraElipse(AOption, AIndex)) {
        const auto* mouse = static_cast<QMouseEvent*>(AEvent);
        if (mouse->button() == Qt::LeftButton && RetanguloElipse(AOption.rect).contains(mouse->position().toPoint())) {
            emit ElipseClicada(AIndex);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(AEvent, AModel, AOption, AIndex);
}

void TDelegateArtefatos::PosicionaMemo(QWidget* AMemo, const QRect& ACelula)
{
    // A pop-up over the grid: anchored at the cell, moved up when it would leave the grid.
    QRect area(ACelula.topLeft(), C_TAMANHO_MEMO);
    // The parent is the viewport both for an editor the view creates and for the viewer.
    const QRect visivel = AMemo->parentWidget()->rect();
    // A pop-up that would pass the bottom is moved up. With a viewport bottom of 499, a cell at y
    // 400 puts the pop-up at 180 to 499. When the viewport is shorter than the pop-up, qMax keeps
    // the top edge inside and lets the pop-up run past the bottom instead.
    if (area.bottom() > visivel.bottom())
        area.moveBottom(qMax(visivel.bottom(), C_TAMANHO_MEMO.height()));
    if (area.right() > visivel.right())
        area.moveRight(qMax(visivel.right(), C_TAMANHO_MEMO.width()));
    AMemo->setGeometry(area);
    // Raised so that it draws above the neighbouring cells.
    AMemo->raise();
}

// A memo takes Enter as a new line: Ctrl+Enter posts it. Tab and Shift+Tab post and move on
// as in the other cells.
bool TDelegateArtefatos::eventFilter(QObject* AObject, QEvent* AEvent)
{
    auto* memo = qobject_cast<QPlainTextEdit*>(AObject);
    if (memo && AEvent->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<const QKeyEvent*>(AEvent);
        const bool enter = (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
            && tecla->modifiers().testFlag(Qt::ControlModifier);
        // Ctrl+Tab is left to the base filter.
        const bool tab = (tecla->key() == Qt::Key_Tab || tecla->key() == Qt::Key_Backtab)
            && !tecla->modifiers().testFlag(Qt::ControlModifier);
        if (enter || tab) {
            // The data is posted before closeEditor, since the view may destroy the editor on that
            // signal.
            emit commitData(memo);
            emit closeEditor(memo,
                enter                             ? QAbstractItemDelegate::NoHint
                    : tecla->key() == Qt::Key_Tab ? QAbstractItemDelegate::EditNextItem
                                                  : QAbstractItemDelegate::EditPreviousItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(AObject, AEvent);
}

// ---------------------------------------------------------------------------------------

TGradeArtefatos::TGradeArtefatos(QWidget* AParent)
    : QTreeView(AParent)
    , FDelegate(new TDelegateArtefatos(this))
    , FProxy(new TFiltroArtefatos(this))
{
    // The view always shows the proxy. SetModelo changes only the proxy's source.
    setItemDelegate(FDelegate);
    QTreeView::setModel(FProxy);
    // A reset, or groups coming back through the filter, lose the view's span and expansion:
    // connected after the view's own handlers, which clear them.
    connect(FProxy, &QAbstractItemModel::modelReset, this, &TGradeArtefatos::MostraGrupos);
    connect(FProxy, &QAbstractItemModel::layoutChanged, this, &TGradeArtefatos::MostraGrupos);
    // Only top-level insertions are group rows needing their span and expansion again.
    connect(FProxy, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& AParent) {
        if (!AParent.isValid())
            MostraGrupos();
    });
    // Each expand or collapse is recorded by block number in FFechados.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& AGrupo) { GrupoAberto(AGrupo, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& AGrupo) { GrupoAberto(AGrupo, false); });
    setAlternatingRowColors(true);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Tab navigation goes through the moveCursor override below.
    setTabKeyNavigation(true);
    setAllColumnsShowFocus(true);
    header()->setSectionsMovable(true);
    // A right click on the header opens the column menu.
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QHeaderView::customContextMenuRequested, this, &TGradeArtefatos::MenuColunas);
}

void TGradeArtefatos::AjustaColunas()
{
    // A long comment or script text takes no more than this before the last column.
    constexpr int C_LARGURA_MAXIMA = 360;
    QHeaderView* cabecalho = header();
    // The section shown last is found by visual position and left alone.
    const int ultima = cabecalho->logicalIndex(cabecalho->count() - 1);
    // Width is the larger of the header's hint and the content hint capped at 360. A content hint
    // of 500 under a header hint of 80 gives 360.
    for (int coluna = 0; coluna < cabecalho->count(); ++coluna)
        if (coluna != ultima && !cabecalho->isSectionHidden(coluna))
            cabecalho->resizeSection(
                coluna, qMax(cabecalho->sectionSizeHint(coluna), qMin(sizeHintForColumn(coluna), C_LARGURA_MAXIMA)));
}

bool TGradeArtefatos::Editando() const
{
    return FDelegate->Editor() != nullptr;
}

void TGradeArtefatos::Grava()
{
    if (QWidget* editor = FDelegate->Editor()) {
        // This calls this class's closeEditor, so EdicaoEncerrada is emitted too.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TGradeArtefatos::Cancela()
{
    if (QWidget* editor = FDelegate->Editor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TGradeArtefatos::SetModelo(QAbstractItemModel* AModelo)
{
    FProxy->setSourceModel(AModelo);
}

QModelIndex TGradeArtefatos::Atual() const
{
    // An invalid index when there is no current cell.
    return FProxy->mapToSource(currentIndex());
}

bool TGradeArtefatos::SetAtual(const QModelIndex& AIndex)
{
    const QModelIndex celula = FProxy->mapFromSource(AIndex);
    // False for an invalid index and for a row the filter hides.
    if (!celula.isValid())
        return false;
    setCurrentIndex(celula);
    scrollTo(celula);
    return true;
}

void TGradeArtefatos::MostraInicio()
{
    if (FProxy->rowCount() == 0)
        return;
    const QModelIndex primeira = FProxy->index(0, 0);
    // When the first row is a group, its first script is made current; in a flat list the first
    // row itself is.
    setCurrentIndex(FProxy->hasChildren(primeira) ? FProxy->index(0, 0, primeira) : primeira);
    scrollToTop();
}

void TGradeArtefatos::EditaCelula(const QModelIndex& AIndex)
{
    // A cell the filter hides is not edited.
    if (SetAtual(AIndex))
        edit(currentIndex());
}

void TGradeArtefatos::EditaDeNovo(const QModelIndex& AIndex, const QVariant& AValor)
{
    // Reopens an editor seeded with AValor instead of the model's value. It does nothing when the
    // cell is hidden or an editor is already open.
    const QModelIndex celula = FProxy->mapFromSource(AIndex);
    if (!celula.isValid() || Editando())
        return;
    // The draft is set before edit because createEditor and setEditorData run inside it.
    FDelegate->SetRascunho(celula, AValor);
    setCurrentIndex(celula);
    // If no editor opens, the draft is cleared so that it cannot seed a later, unrelated editor.
    if (!QTreeView::edit(celula, AllEditTriggers, nullptr))
        FDelegate->SetRascunho(QModelIndex(), QVariant());
}

void TGradeArtefatos::closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint)
{
    // The view routes the delegate's closeEditor signal here too. So every close, whether posted,
    // cancelled or moving on, emits EdicaoEncerrada after the editor is gone.
    QTreeView::closeEditor(AEditor, AHint);
    emit EdicaoEncerrada();
}

void TGradeArtefatos::paintEvent(QPaintEvent* AEvent)
{
    QTreeView::paintEvent(AEvent);
    // The placeholder shows only when the source model has no rows, not when the filter hides them
    // all.
    if (FProxy->sourceModel() && FProxy->sourceModel()->rowCount() == 0) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect(), Qt::AlignCenter, QStringLiteral("<vazio>"));
    }
}

void TGradeArtefatos::keyPressEvent(QKeyEvent* AEvent)
{
    // Delete requests the removal through a signal and removes nothing itself. While an editor is
    // open the key is left to it.
    if (AEvent->key() == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier && !Editando()) {
        emit ExclusaoPedida();
        return;
    }
    QTreeView::keyPressEvent(AEvent);
}

QModelIndex TGradeArtefatos::CelulaEditavel(const QModelIndex& AAtual, int APasso) const
{
    const int colunas = header()->count();
    const int inicio = header()->visualIndex(AAtual.column());
    for (int i = 1; i <= colunas; ++i) {
        // Steps through visual positions with wrap-around; the double modulo keeps negative steps
        // in range. With 5 columns, going back from position 0 gives ((0 − 1) % 5 + 5) % 5 = 4.
        const int coluna = header()->logicalIndex(((inicio + APasso * i) % colunas + colunas) % colunas);
        if (isColumnHidden(coluna))
            continue;
        const QModelIndex celula = AAtual.sibling(AAtual.row(), coluna);
        if (celula.flags() & Qt::ItemIsEditable)
            return celula;
    }
    // Reached only when no visible column in the row, the current one included, is editable.
    return AAtual;
}

QModelIndex TGradeArtefatos::moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers)
{
    // A tree moves down on Tab: here Tab stays in the row, so that typing after it never
    // lands in the next script.
    const QModelIndex atual = currentIndex();
    // MoveNext and MovePrevious are Tab and Shift+Tab while tab navigation is on.
    if (atual.isValid() && (ACursorAction == MoveNext || ACursorAction == MovePrevious))
        return CelulaEditavel(atual, ACursorAction == MoveNext ? 1 : -1);
    return QTreeView::moveCursor(ACursorAction, AModifiers);
}

bool TGradeArtefatos::edit(const QModelIndex& AIndex, EditTrigger ATrigger, QEvent* AEvent)
{
    // A memo cell that cannot be changed opens the viewer on a double click or the edit key and
    // reports an edit as begun. Other triggers go to the base class.
    if (EhMemo(AIndex) && !(AIndex.flags() & Qt::ItemIsEditable)
        && (ATrigger == DoubleClicked || ATrigger == EditKeyPressed)) {
        MostraTexto(AIndex);
        return true;
    }
    return QTreeView::edit(AIndex, ATrigger, AEvent);
}

void TGradeArtefatos::MostraTexto(const QModelIndex& AIndex)
{
    // Only one viewer is open at a time; closing it also deletes it.
    if (FVisualizador)
        FVisualizador->close();
    auto* memo = new TVisualizadorMemo(viewport());
    PreparaMemo(memo, AIndex);
    memo->setPlainText(AIndex.data(Qt::EditRole).toString());
    // Placed as the memo editor would be, at the cell's rectangle in viewport coordinates.
    TDelegateArtefatos::PosicionaMemo(memo, visualRect(AIndex));
    memo->show();
    memo->setFocus();
    FVisualizador = memo;
}

void TGradeArtefatos::MenuColunas(const QPoint& APosicao)
{
    QMenu menu(this);
    // One checkable action per proxy column, checked while the column shows. The menu is modal and
    // is destroyed when exec returns.
    for (int coluna = 0; coluna < model()->columnCount(); ++coluna) {
        QAction* acao = menu.addAction(model()->headerData(coluna, Qt::Horizontal).toString());
        acao->setCheckable(true);
        acao->setChecked(!isColumnHidden(coluna));
        connect(acao, &QAction::toggled, this, [this, coluna](bool AVisivel) { setColumnHidden(coluna, !AVisivel); });
    }
    menu.exec(header()->mapToGlobal(APosicao));
}

void TGradeArtefatos::SetFiltro(const QString& ATexto)
{
    FProxy->SetFiltro(ATexto);
}

const QString& TGradeArtefatos::Filtro() const
{
    return FProxy->Filtro();
}

void TGradeArtefatos::MostraGrupos()
{
    for (int linha = 0; linha < FProxy->rowCount(); ++linha) {
        const QModelIndex grupo = FProxy->index(linha, 0);
        const QVariant bloco = grupo.data(TRoles::Bloco);
        // Group rows come first, so the first row without a block means no groups are left.
        if (!bloco.isValid())
            return; // rows of a flat list
        setFirstColumnSpanned(linha, {}, true);
        // A block not in FFechados opens, so new blocks start expanded.
        setExpanded(grupo, !FFechados.contains(bloco.toInt()));
    }
}

void TGradeArtefatos::GrupoAberto(const QModelIndex& AGrupo, bool AAberto)
{
    const QVariant bloco = AGrupo.data(TRoles::Bloco);
    if (!bloco.isValid())
        return;
    // Keyed by block number, not row, so the state survives resets, sorting and filtering.
    if (AAberto)
        FFechados.remove(bloco.toInt());
    else
        FFechados.insert(bloco.toInt());
}

QPlainTextEdit* TGradeArtefatos::Visualizador() const
{
    return FVisualizador;
}
