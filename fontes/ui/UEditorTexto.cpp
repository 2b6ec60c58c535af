/*
 * A plain-text editor with a line-number gutter. TMargem is a child widget laid over the
 * viewport's left margin; it asks the editor for its width and painting. The margin width follows
 * the digit count of the block count. It is reset when blocks are added or removed and when the
 * whole viewport is updated. Scrolls and partial updates are passed on to the gutter so its
 * numbers move with the text. Key handling turns Tab into blanks up to the next tab stop and
 * copies a line's leading whitespace onto the new line.
 */
#include "ui/UEditorTexto.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

namespace {

class TMargem : public QWidget {
public:
    explicit TMargem(TEditorTexto* AEditor)
        : QWidget(AEditor)
        , FEditor(AEditor)
    {
    }
    QSize sizeHint() const override { return {FEditor->LarguraMargem(), 0}; }

protected:
    void paintEvent(QPaintEvent* AEvent) override { FEditor->PintaMargem(AEvent); }

private:
    TEditorTexto* FEditor;
};

} // namespace

TEditorTexto::TEditorTexto(QWidget* AParent)
    : QPlainTextEdit(AParent)
    , FMargem(new TMargem(this))
{
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { AtualizaLarguraMargem(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &TEditorTexto::AtualizaMargem);
    AtualizaLarguraMargem();
}

int TEditorTexto::LarguraMargem() const
{
    // qMax(1, …) gives an empty document one digit. The width is 8 px of padding plus the advance
    // of '9' times at least two digits, so 150 blocks take three digits.
    const int digitos = QString::number(qMax(1, blockCount())).size();
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(2, digitos);
}

void TEditorTexto::AtualizaLarguraMargem()
{
    setViewportMargins(LarguraMargem(), 0, 0, 0);
}

void TEditorTexto::AtualizaMargem(const QRect& ARect, int ADy)
{
    // A nonzero ADy is a vertical scroll, and the gutter's pixels are shifted by it. Otherwise
    // only the band the viewport repainted is repainted in the gutter.
    if (ADy != 0)
        FMargem->scroll(0, ADy);
    else
        FMargem->update(0, ARect.y(), FMargem->width(), ARect.height());
    // An update covering the whole viewport, as after a font change, may need a new margin width.
    if (ARect.contains(viewport()->rect()))
        AtualizaLarguraMargem();
}

void TEditorTexto::resizeEvent(QResizeEvent* AEvent)
{
    QPlainTextEdit::resizeEvent(AEvent);
    const QRect area = contentsRect();
    // The gutter fills the viewport margin reserved by setViewportMargins, for the full height of
    // the contents rectangle.
    FMargem->setGeometry(QRect(area.left(), area.top(), LarguraMargem(), area.height()));
}

void TEditorTexto::PintaMargem(QPaintEvent* AEvent)
{
    QPainter painter(FMargem);
    painter.fillRect(AEvent->rect(), palette().color(QPalette::AlternateBase));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    // The first visible block's top in viewport coordinates. Each step adds one block's height,
    // until a block starts below the rectangle being painted.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= AEvent->rect().bottom()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        // Hidden blocks and blocks that end above the painted rectangle draw nothing. Numbers are
        // one-based and right-aligned 4 px from the gutter's edge.
        if (block.isVisible() && bottom >= AEvent->rect().top())
            painter.drawText(0, top, FMargem->width() - 4, fontMetrics().height(), Qt::AlignRight,
                QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
    }
}

void TEditorTexto::keyPressEvent(QKeyEvent* AEvent)
{
    // In read-only mode Tab and Enter get the base behaviour and insert nothing.
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(AEvent);
        return;
    }
    if (AEvent->key() == Qt::Key_Tab && AEvent->modifiers() == Qt::NoModifier) {
        const int coluna = textCursor().positionInBlock();
        // The blanks reach the next multiple of C_LARGURA_TAB. At column 3 five blanks are
        // inserted; at column 8 a full eight. A real tab character already in the line counts as
        // one column.
        insertPlainText(QString(C_LARGURA_TAB - coluna % C_LARGURA_TAB, QLatin1Char(' ')));
        return;
    }
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
        // Only the text before the cursor counts, so a break typed inside the indentation carries
        // just the part to its left.
        const QString antes = textCursor().block().text().left(textCursor().positionInBlock());
        qsizetype n = 0;
        while (n < antes.size() && (antes[n] == QLatin1Char(' ') || antes[n] == QLatin1Char('\t')))
            ++n;
        // The base class inserts the break first, so the copied blanks and tabs land at the start
        // of the new line: "    x" gives a new line starting with four blanks.
        QPlainTextEdit::keyPressEvent(AEvent);
        insertPlainText(antes.left(n));
        return;
    }
    QPlainTextEdit::keyPressEvent(AEvent);
}
