/*
 * Watches the key and mouse events of the whole application through one event filter and runs a
 * three-level state for keys aimed at the watched window: no tips, tab tips, or the tips of the
 * current tab's items. Tips are QLabel children of the window held as QPointers, so a label the
 * window has already destroyed is skipped. Every change of level starts with Esconde, which
 * deletes the labels and resets the level. Letters come from the "keyTip" property and are matched
 * regardless of letter case.
 */
#include "ui/UKeyTips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

namespace {

QString Dica(const QWidget* AWidget)
{
    return AWidget->property("keyTip").toString();
}

// Only A–Z and 0–9 give a tip letter, because for those keys the key code is the character's code
// point; any other key, accented letters included, gives an empty string.
QString Letra(const QKeyEvent& ATecla)
{
    const int key = ATecla.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return QString(QChar(key));
    return {};
}

} // namespace

TKeyTips::TKeyTips(QTabWidget* ARibbon, QWidget* AJanela)
    : QObject(AJanela)
    , FRibbon(ARibbon)
    , FJanela(AJanela)
{
    // The filter is installed on the application, not on the window, so keys sent to any focused
    // child widget reach it first.
    qApp->installEventFilter(this);
}

QStringList TKeyTips::Visiveis() const
{
    QStringList letras;
    for (const QPointer<QLabel>& etiqueta : FEtiquetas)
        if (etiqueta)
            letras << etiqueta->text();
    return letras;
}

// Only descendants of the current ribbon page are searched; isVisibleTo(FJanela) leaves out items
// hidden inside the window.
QList<QWidget*> TKeyTips::ItensComDica() const
{
    QList<QWidget*> itens;
    for (QWidget* item : FRibbon->currentWidget()->findChildren<QWidget*>())
        if (!Dica(item).isEmpty() && item->isVisibleTo(FJanela))
            itens << item;
    return itens;
}

// The label is centred horizontally on APonto, which is given in AAlvo's coordinates and mapped
// into the window; a disabled target gets a greyed tip but still gets one.
void TKeyTips::Etiqueta(QWidget* AAlvo, const QString& ALetra, const QPoint& APonto)
{
    auto* etiqueta = new QLabel(ALetra, FJanela);
    etiqueta->setObjectName(QStringLiteral("keyTip"));
    etiqueta->setStyleSheet(QStringLiteral("QLabel { background: #fffbe6; color: black; border: 1px solid #808080;"
                                           " padding: 0px 3px; font-weight: bold; }"));
    etiqueta->setEnabled(AAlvo->isEnabled());
    etiqueta->adjustSize();
    etiqueta->move(AAlvo->mapTo(FJanela, APonto) - QPoint(etiqueta->width() / 2, 0));
    etiqueta->show();
    etiqueta->raise();
    FEtiquetas << etiqueta;
}

void TKeyTips::Esconde()
{
    // Deleting a null QPointer does nothing, so labels already destroyed with the window cause no
    // harm.
    for (const QPointer<QLabel>& etiqueta : std::as_const(FEtiquetas))
        delete etiqueta;
    FEtiquetas.clear();
    FNivel = TNivel::Nenhum;
}

void TKeyTips::MostraAbas()
{
    Esconde();
    QTabBar* abas = FRibbon->tabBar();
    for (int i = 0; i < FRibbon->count(); ++i)
        if (const QString dica = Dica(FRibbon->widget(i)); !dica.isEmpty())
            Etiqueta(abas, dica, abas->tabRect(i).center());
    FNivel = TNivel::Abas;
}

void TKeyTips::MostraItens()
{
    Esconde();
    for (QWidget* item : ItensComDica()) {
        // A group's letter sits on its title, a command's under it.
        const bool grupo = qobject_cast<QGroupBox*>(item) != nullptr;
        Etiqueta(
            item, Dica(item), grupo ? QPoint(item->width() / 2, 0) : QPoint(item->width() / 2, item->height() - 8));
    }
    FNivel = TNivel::Itens;
}

// The first tab with a matching letter wins, so a later tab that shares its letter cannot be
// reached this way.
bool TKeyTips::SegueAba(const QString& ALetra)
{
    for (int i = 0; i < FRibbon->count(); ++i)
        if (Dica(FRibbon->widget(i)).compare(ALetra, Qt::CaseInsensitive) == 0) {
            FRibbon->setCurrentIndex(i);
            MostraItens();
            return true;
        }
    return false;
}

// Runs two passes, buttons first and then everything else. A group moves the focus to its first
// enabled, visible descendant that takes Tab focus, in findChildren order. A matching disabled
// button still hides the tips and uses up the letter without clicking.
bool TKeyTips::SegueItem(const QString& ALetra)
{
    const QList<QWidget*> itens = ItensComDica();
    // A command wins over a group with the same letter.
    for (bool comandos : {true, false})
        for (QWidget* item : itens) {
            if (Dica(item).compare(ALetra, Qt::CaseInsensitive) != 0)
                continue;
            auto* botao = qobject_cast<QAbstractButton*>(item);
            if (comandos != (botao != nullptr))
                continue;
            Esconde();
            if (botao) {
                if (botao->isEnabled())
                    botao->click();
                return true;
            }
            for (QWidget* filho : item->findChildren<QWidget*>())
                if (filho->isEnabled() && filho->isVisibleTo(item) && (filho->focusPolicy() & Qt::TabFocus)) {
                    filho->setFocus(Qt::ShortcutFocusReason);
                    break;
                }
            return true;
        }
    return false;
}

// Alt on its own toggles the tips. FAltSozinho is set by a non-repeated Alt press and cleared by
// any other key press, so releasing Alt after Alt+letter shows nothing.
bool TKeyTips::Tecla(const QKeyEvent& ATecla)
{
    const QString letra = Letra(ATecla);
    if (ATecla.type() == QEvent::KeyRelease) {
        if (ATecla.key() != Qt::Key_Alt || !FAltSozinho)
            return false;
        FAltSozinho = false;
        if (FNivel == TNivel::Nenhum)
            MostraAbas();
        else
            Esconde();
        return true;
    }
    if (ATecla.key() == Qt::Key_Alt) {
        FAltSozinho = !ATecla.isAutoRepeat();
        return false;
    }
    FAltSozinho = false;
    // Only a bare Alt counts, so Alt+Shift+letter falls through. Tab letters are tried before the
    // current tab's items, so a tab letter hides an item that has the same letter.
    if (ATecla.modifiers() == Qt::AltModifier && !letra.isEmpty()) {
        if (SegueAba(letra))
            return true;
        if (FRibbon->currentIndex() >= 0 && SegueItem(letra))
            return true;
        return false;
    }
    if (FNivel == TNivel::Nenhum)
        return false;
    if (ATecla.key() == Qt::Key_Escape) {
        if (FNivel == TNivel::Itens)
            MostraAbas();
        else
            Esconde();
        return true;
    }
    // The keypad modifier is masked out so keypad digits count as plain digits.
    if (!letra.isEmpty() && (ATecla.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (FNivel == TNivel::Abas)
            SegueAba(letra);
        else
            SegueItem(letra);
        // A letter that is no tip is swallowed too: it must not land in a field.
        return true;
    }
    // Any other key hides the tips and goes on to its widget.
    Esconde();
    return false;
}

bool TKeyTips::eventFilter(QObject* AObject, QEvent* AEvent)
{
    switch (AEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Keys for widgets of other windows, such as dialogs, are left alone; a true result from
        // Tecla swallows the key.
        if (AObject->isWidgetType() && static_cast<QWidget*>(AObject)->window() == FJanela)
            return Tecla(static_cast<const QKeyEvent&>(*AEvent));
        break;
    case QEvent::MouseButtonPress:
    // A click anywhere, or the window losing activation, hides the tips and forgets a pending lone
    // Alt; the event itself still goes on.
    case QEvent::WindowDeactivate:
        if (FNivel != TNivel::Nenhum)
            Esconde();
        FAltSozinho = false;
        break;
    default: break;
    }
    return QObject::eventFilter(AObject, AEvent);
}
