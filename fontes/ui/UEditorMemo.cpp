/*
 * A one-line input backed by a pop-up plain-text memo. FTexto holds the real text, and FAlterado
 * records whether it changed since SetTexto. The line only shows FTexto with its breaks turned
 * into blanks. Typing in the line sets FTexto directly. The button opens the memo filled with
 * FTexto. When the pop-up hides, the TFechamento filter calls FechaMemo, which stores the memo's
 * text through SetTextoEditado only when it differs.
 */
#include "ui/UEditorMemo.h"

#include "ui/UPopup.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

bool VariasLinhas(const QString& ATexto)
{
    // A lone CR or a lone LF counts as a line break as much as CR LF does.
    return ATexto.contains(u'\n') || ATexto.contains(u'\r');
}

// Closes the memo's pop-up through the editor that owns it, so that the text is taken.
class TFechamento : public QObject {
public:
    TFechamento(QObject* AParent, std::function<void()> AAoFechar)
        : QObject(AParent)
        , FAoFechar(std::move(AAoFechar))
    {
    }
    bool eventFilter(QObject* AObjeto, QEvent* AEvento) override
    {
        // This runs on every hide of the pop-up, whichever way it closes. The event still goes on,
        // because the base filter returns false.
        if (AEvento->type() == QEvent::Hide)
            FAoFechar();
        return QObject::eventFilter(AObjeto, AEvento);
    }

private:
    std::function<void()> FAoFechar;
};

} // namespace

TEditorMemo::TEditorMemo(QWidget* AParent)
    : QWidget(AParent)
    , FLinha(new QLineEdit(this))
    , FBotao(new QToolButton(this))
    , FPopup(new QWidget(this, Qt::Popup))
    , FMemo(new QPlainTextEdit(FPopup))
    , FFechamento(new TFechamento(this, [this] { FechaMemo(); }))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FLinha, 1);
    layout->addWidget(FBotao);
    FBotao->setText(QStringLiteral("▾"));
    FBotao->setObjectName(QStringLiteral("botaoMemo"));
    FLinha->setObjectName(QStringLiteral("linha"));
    FMemo->setObjectName(QStringLiteral("memo"));
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layoutPopup = new QVBoxLayout(FPopup);
    layoutPopup->setContentsMargins(1, 1, 1, 1);
    layoutPopup->addWidget(FMemo);
    FPopup->resize(400, 350);
    FPopup->installEventFilter(FFechamento);
    // Focus given to the editor goes to its line.
    setFocusProxy(FLinha);

    // textEdited fires only for user edits, not for setText in MostraNaLinha, so SetTexto leaves
    // FAlterado false.
    connect(FLinha, &QLineEdit::textEdited, this, [this](const QString& ATexto) {
        FTexto = ATexto;
        FAlterado = true;
    });
    connect(FBotao, &QToolButton::clicked, this, &TEditorMemo::AbreMemo);
}

// An open pop-up hides while the children are deleted, when this editor is no longer whole:
// its text is not taken then.
TEditorMemo::~TEditorMemo()
{
    FPopup->removeEventFilter(FFechamento);
}

void TEditorMemo::SetTexto(const QString& ATexto)
{
    FTexto = ATexto;
    FAlterado = false;
    MostraNaLinha();
}

void TEditorMemo::SetTextoEditado(const QString& ATexto)
{
    FTexto = ATexto;
    FAlterado = true;
    MostraNaLinha();
}

void TEditorMemo::MostraNaLinha()
{
    const bool variasLinhas = VariasLinhas(FTexto);
    QString linha = FTexto;
    // CR LF is replaced first so that each pair becomes one blank: "a\r\nb" shows as "a b", not "a
    // b".
    linha.replace(QLatin1String("\r\n"), QLatin1String(" "));
    linha.replace(u'\r', u' ');
    linha.replace(u'\n', u' ');
    FLinha->setText(linha);
    // A text with breaks cannot be typed in the line. An edit there would put the flattened line,
    // blanks included, into FTexto through textEdited.
    FLinha->setReadOnly(variasLinhas);
    FLinha->setToolTip(variasLinhas ? QStringLiteral("Texto de várias linhas: edite-o pelo botão ao lado") : QString());
}

void TEditorMemo::AbreMemo()
{
    FMemo->setPlainText(FTexto);
    MostraPopup(FPopup, QRect(mapToGlobal(QPoint(0, 0)), size()));
    FMemo->setFocus();
}

bool TEditorMemo::MemoAberto() const
{
    return FPopup->isVisible();
}

void TEditorMemo::FechaMemo()
{
    const QString texto = FMemo->toPlainText();
    // The memo gives line feeds only: a text that came with CR LF keeps them.
    const QString anterior = QString(FTexto).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Opening and closing the memo without a change leaves FTexto and FAlterado as they were.
    if (texto == anterior)
        return;
    // With FTexto "a\r\nb" and the memo giving "a\nc", the stored text is "a\r\nc".
    SetTextoEditado(
        FTexto.contains(QLatin1String("\r\n")) ? QString(texto).replace(u'\n', QLatin1String("\r\n")) : texto);
}
