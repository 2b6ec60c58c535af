/*
 * Keeps the keyboard panel's four labels in step with the keyboard by filtering every event of the
 * application. Each key press that reaches its first receiver and is not an auto-repeat re-reads
 * the lock flags and redraws the labels; a bare Insert also flips the overwrite flag. Whenever a
 * plain-text editor gains focus, it is given that overwrite flag. The constructor installs the
 * filter and draws once, and Atualiza is the one place where the four flags become the labels'
 * look.
 */
#include "ui/UPainelTeclado.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// All four indicators get the same minimum width (the text "SCRL" plus a margin), so switching INS
// to OVR does not resize the panel. The object name is "painel" plus the text, e.g. "painelCAPS".
QLabel* Indicador(const QString& ATexto, QWidget* AParent)
{
    auto* indicador = new QLabel(ATexto, AParent);
    indicador->setObjectName(QStringLiteral("painel") + ATexto);
    indicador->setAlignment(Qt::AlignCenter);
    indicador->setMinimumWidth(indicador->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8);
    indicador->setFrameShape(QFrame::StyledPanel);
    return indicador;
}

// A key that nobody takes travels up to the parents: only its first receiver counts.
bool EhDestino(const QObject* AObject)
{
    // Receivers that are not widgets never count.
    if (!AObject->isWidgetType())
        return false;
    const QWidget* foco = QApplication::focusWidget();
    // When no widget has focus, a key goes to the window itself, so the window is then taken as
    // the first receiver.
    return foco ? AObject == foco : static_cast<const QWidget*>(AObject)->isWindow();
}

} // namespace

TPainelTeclado::TPainelTeclado(QWidget* AParent)
    : QWidget(AParent)
    , FCaps(Indicador(QStringLiteral("CAPS"), this))
    , FNum(Indicador(QStringLiteral("NUM"), this))
    , FScrl(Indicador(QStringLiteral("SCRL"), this))
    , FIns(Indicador(QStringLiteral("INS"), this))
{
    setObjectName(QStringLiteral("painelTeclado"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QLabel* indicador : {FCaps, FNum, FScrl, FIns})
        layout->addWidget(indicador);
    // A filter on qApp sees the events of every object before they arrive there.
    qApp->installEventFilter(this);
    // The first drawing shows every lock off and INS, until the first key press reads the real
    // state.
    Atualiza();
}

// Only the three lock keys have a state. Any other key, Insert included, gives false; the typing
// mode comes from Sobrescreve.
bool TPainelTeclado::Ligado(Qt::Key ATrava) const
{
    switch (ATrava) {
    case Qt::Key_CapsLock: return FCapsLock;
    case Qt::Key_NumLock: return FNumLock;
    case Qt::Key_ScrollLock: return FScrollLock;
    default: return false;
    }
}

// The lock states travel with every key: read from the system where it tells them,
// else followed from the lock keys themselves.
void TPainelTeclado::LeTravas(const QKeyEvent& ATecla)
{
#ifdef Q_OS_WIN
    Q_UNUSED(ATecla);
    // The low bit of GetKeyState is the key's toggle state. All three locks are read on every
    // press, whichever key it is.
    FCapsLock = GetKeyState(VK_CAPITAL) & 1;
    FNumLock = GetKeyState(VK_NUMLOCK) & 1;
    FScrollLock = GetKeyState(VK_SCROLL) & 1;
    return;
#else
    // Under X, Caps and Num are loaded as they stood before this key, and the switch below then
    // flips the one being pressed. Scroll Lock, and every lock on other platforms, is only
    // followed from its own presses.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // The X state mask before this key: Lock and Mod2 (Num Lock).
        FCapsLock = ATecla.nativeModifiers() & 0x02;
        FNumLock = ATecla.nativeModifiers() & 0x10;
    }
    switch (ATecla.key()) {
    // E.g. under X with Caps off, pressing Caps Lock reads false from the mask and then flips it
    // to true, matching the new light.
    case Qt::Key_CapsLock: FCapsLock = !FCapsLock; break;
    case Qt::Key_NumLock: FNumLock = !FNumLock; break;
    case Qt::Key_ScrollLock: FScrollLock = !FScrollLock; break;
    default: break;
    }
#endif
}

bool TPainelTeclado::eventFilter(QObject* AObject, QEvent* AEvent)
{
    // A filter on qApp meets each press once per object it passes through, so the check keeps a
    // single reaction per press.
    if (AEvent->type() == QEvent::KeyPress && EhDestino(AObject)) {
        const auto& tecla = static_cast<const QKeyEvent&>(*AEvent);
        // A held lock key or Insert repeats, and would otherwise flip its flag on every repeat.
        if (!tecla.isAutoRepeat()) {
            LeTravas(tecla);
            // Only a bare Insert switches the mode, so combinations such as Shift+Insert leave it
            // alone.
            if (tecla.key() == Qt::Key_Insert && tecla.modifiers() == Qt::NoModifier) {
                FSobrescreve = !FSobrescreve;
                // The focused editor changes at once. Other editors take the mode when they next
                // gain focus, in the branch below.
                if (auto* editor = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()))
                    editor->setOverwriteMode(FSobrescreve);
            }
            Atualiza();
        }
    } else if (AEvent->type() == QEvent::FocusIn) {
        if (auto* editor = qobject_cast<QPlainTextEdit*>(AObject))
            editor->setOverwriteMode(FSobrescreve);
    }
    // The event is never consumed: it goes on to its receiver whatever happened here.
    return QWidget::eventFilter(AObject, AEvent);
}

void TPainelTeclado::Atualiza()
{
    FCaps->setEnabled(FCapsLock);
    FNum->setEnabled(FNumLock);
    FScrl->setEnabled(FScrollLock);
    FIns->setText(FSobrescreve ? QStringLiteral("OVR") : QStringLiteral("INS"));
}
