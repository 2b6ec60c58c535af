/*
 * Places a pop-up beside an anchor on the anchor's screen, by default below it. It goes above only
 * when it does not fit below and does fit above, and is then clamped inside the screen's available
 * area.
 */
#include "ui/UPopup.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void MostraPopup(QWidget* APopup, const QRect& AAncora)
{
    const QScreen* tela = QGuiApplication::screenAt(AAncora.center());
    if (!tela)
        tela = APopup->screen();
    const QRect area = tela->availableGeometry();
    const QSize tamanho = APopup->size().boundedTo(area.size());
    QPoint canto(AAncora.left(), AAncora.bottom() + 1);
    // E.g. area bottom 1079, anchor 1000..1019, pop-up 200 high: 1020+200 > 1080 and 1000−200 ≥ 0,
    // so the pop-up opens at y 800.
    if (canto.y() + tamanho.height() > area.bottom() + 1 && AAncora.top() - tamanho.height() >= area.top())
        canto.setY(AAncora.top() - tamanho.height());
    canto.setX(qBound(area.left(), canto.x(), area.right() + 1 - tamanho.width()));
    canto.setY(qBound(area.top(), canto.y(), area.bottom() + 1 - tamanho.height()));
    APopup->setGeometry(QRect(canto, tamanho));
    APopup->show();
}
