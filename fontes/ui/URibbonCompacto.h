#pragma once
// Narrow windows: when a ribbon page does not fit the ribbon's width, its captioned buttons
// show their picture only (the caption moves into the tool tip), so that the selectors keep
// the width of their longest value.
#include <QObject>

class QScrollArea;
class QTabWidget;
class QToolButton;

class TRibbonCompacto : public QObject {
    Q_OBJECT
public:
    // Watches the ribbon's width; the buttons that can give up their caption are those with
    // a picture and a caption under it.
    explicit TRibbonCompacto(QTabWidget* ARibbon);
    // Re-checks every page (also after the selectors' lists changed).
    void Ajusta();
    static bool Compacto(const QToolButton* ABotao);
    // A ribbon page that never makes the window wider: it scrolls sideways instead.
    static QScrollArea* Rolavel(QWidget* APagina);

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    QTabWidget* FRibbon;
};
