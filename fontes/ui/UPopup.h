#pragma once
// Pop-up windows (memos, calendars) shown beside the input they belong to, never off screen.
#include <QRect>

class QWidget;

// Shows the pop-up under the anchor (a rectangle in screen coordinates), or over it when
// there is no room under it, moved and, if need be, shrunk to lie whole on the anchor's screen.
void MostraPopup(QWidget* APopup, const QRect& AAncora);
