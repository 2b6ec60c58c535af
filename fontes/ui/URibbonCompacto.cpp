/*
 * Keeps a tab-widget ribbon readable as it narrows. On every resize of the ribbon, each page whose
 * captioned buttons do not fit has them switched to icons only, with the caption moved into the
 * tooltip. Once room returns, they are switched back. The constructor marks the buttons that take
 * part once, keeping their own tooltip in a dynamic property; buttons added later are never
 * marked. Pages wrapped by Rolavel also get the height of a horizontal scroll bar when even the
 * icons do not fit.
 */
#include "ui/URibbonCompacto.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

namespace {

const char* const C_DICA = "dicaRibbon";

// Measures a button in a given style on a throw-away copy of what sets its size hint, so the real
// button's style is left as it is.
int Largura(const QToolButton* ABotao, Qt::ToolButtonStyle AEstilo)
{
    QToolButton medida;
    medida.setFont(ABotao->font());
    medida.setText(ABotao->text());
    medida.setIcon(ABotao->icon());
    medida.setIconSize(ABotao->iconSize());
    medida.setAutoRaise(ABotao->autoRaise());
    medida.setToolButtonStyle(AEstilo);
    return medida.sizeHint().width();
}

// Only buttons marked by the constructor count; the property is valid even when it holds an empty
// hint.
QList<QToolButton*> Captionados(QWidget* APagina)
{
    QList<QToolButton*> botoes;
    for (QToolButton* botao : APagina->findChildren<QToolButton*>())
        if (botao->property(C_DICA).isValid())
            botoes << botao;
    return botoes;
}

void SetCompacto(QToolButton* ABotao, bool ACompacto)
{
    const Qt::ToolButtonStyle estilo = ACompacto ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon;
    // Nothing is done when the style already matches, so tooltips are not rebuilt on every resize.
    if (ABotao->toolButtonStyle() == estilo)
        return;
    ABotao->setToolButtonStyle(estilo);
    const QString dica = ABotao->property(C_DICA).toString();
    // Shown expanded, or with no separate hint, the tooltip is the hint, else the caption.
    // Compacted, the caption leads: in bold above a rich-text hint, or on its own line above a
    // plain one, e.g. "Salvar" and "Grava tudo" become "Salvar\nGrava tudo".
    if (!ACompacto || dica.isEmpty())
        ABotao->setToolTip(dica.isEmpty() ? ABotao->text() : dica);
    else if (Qt::mightBeRichText(dica))
        ABotao->setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(ABotao->text().toHtmlEscaped(), dica));
    else
        ABotao->setToolTip(ABotao->text() + QLatin1Char('\n') + dica);
}

// The content of a page that scrolls sideways when even the pictures alone do not fit.
QWidget* Conteudo(QWidget* APagina)
{
    // Pages wrapped by Rolavel are scroll areas, and their buttons live in the inner widget.
    auto* area = qobject_cast<QScrollArea*>(APagina);
    return area ? area->widget() : APagina;
}

} // namespace

QScrollArea* TRibbonCompacto::Rolavel(QWidget* APagina)
{
    auto* area = new QScrollArea;
    area->setObjectName(APagina->objectName() + QStringLiteral("Rolavel"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Scrolling is only sideways. The height is fixed to the page's own height, and Ajusta adds a
    // bar's height when one is needed.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidget(APagina);
    // The Ignored horizontal policy lets the tab widget make the area narrower than the page,
    // which is what makes it scroll.
    area->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    area->setFixedHeight(APagina->minimumSizeHint().height());
    return area;
}

TRibbonCompacto::TRibbonCompacto(QTabWidget* ARibbon)
    : QObject(ARibbon)
    , FRibbon(ARibbon)
{
    for (int i = 0; i < ARibbon->count(); ++i)
        for (QToolButton* botao : ARibbon->widget(i)->findChildren<QToolButton*>())
            if (!botao->icon().isNull() && !botao->text().isEmpty()
                && botao->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
                botao->setProperty(C_DICA, botao->toolTip() == botao->text() ? QString() : botao->toolTip());
    ARibbon->installEventFilter(this);
}

bool TRibbonCompacto::Compacto(const QToolButton* ABotao)
{
    return ABotao->toolButtonStyle() == Qt::ToolButtonIconOnly;
}

void TRibbonCompacto::Ajusta()
{
    const int disponivel = FRibbon->width();
    for (int i = 0; i < FRibbon->count(); ++i) {
        QWidget* pagina = Conteudo(FRibbon->widget(i));
        // The layouts' cached sizes may predate the selectors' latest lists.
        for (QWidget* item : pagina->findChildren<QWidget*>())
            item->updateGeometry();
        // Starting from the minimum width with the buttons as they are now, each visible compact
        // button adds back what its caption would cost. This gives the page's width with every
        // caption shown. E.g. minimum 600 and two compact buttons each 30 wider with text give
        // 660, so against a ribbon 640 wide they stay compact.
        int largura = pagina->layout()->minimumSize().width();
        const QList<QToolButton*> botoes = Captionados(pagina);
        for (const QToolButton* botao : botoes)
            if (Compacto(botao) && botao->isVisibleTo(pagina))
                largura += Largura(botao, Qt::ToolButtonTextUnderIcon) - Largura(botao, Qt::ToolButtonIconOnly);
        for (QToolButton* botao : botoes)
            SetCompacto(botao, largura > disponivel);
        // Still too wide: the page scrolls sideways rather than squeezing its selectors.
        if (auto* area = qobject_cast<QScrollArea*>(FRibbon->widget(i))) {
            for (QWidget* item : pagina->findChildren<QWidget*>())
                item->updateGeometry();
            const QSize minimo = pagina->layout()->minimumSize();
            // A bar's height is added only while the page still overflows, so the bar never covers
            // part of the page.
            const int barra = minimo.width() > disponivel ? area->horizontalScrollBar()->sizeHint().height() : 0;
            area->setFixedHeight(minimo.height() + barra);
        }
    }
}

bool TRibbonCompacto::eventFilter(QObject* AObject, QEvent* AEvent)
{
    if (AObject == FRibbon && AEvent->type() == QEvent::Resize)
        Ajusta();
    return QObject::eventFilter(AObject, AEvent);
}
