/*
 * A date input that reads and writes its text in one format, Formato: the locale's short date
 * format with the year widened to four digits. The text is the only state. Data parses it on each
 * call through LeData, and SetData writes it. A pop-up calendar, opened by the trailing arrow, F4
 * or Alt+Down, writes a clicked or activated day back through SetData. When focus leaves, a date
 * typed with one-digit parts is rewritten in the full format.
 */
#include "ui/UEditorData.h"

#include "ui/UPopup.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The text as a date of the format, also with the day and the month in one digit.
QDate LeData(const QString& ATexto)
{
    // The strict format is tried first. If it fails, dd and MM become d and M, so under dd/MM/yyyy
    // the text 5/3/2026 reads as 5 March 2026. Empty or blank text gives an invalid date.
    const QLocale local;
    const QString formato = TEditorData::Formato();
    const QString texto = ATexto.trimmed();
    const QDate data = local.toDate(texto, formato);
    if (data.isValid())
        return data;
    return local.toDate(texto,
        QString(formato)
            .replace(QLatin1String("dd"), QLatin1String("d"))
            .replace(QLatin1String("MM"), QLatin1String("M")));
}

} // namespace

TEditorData::TEditorData(QWidget* AParent)
    : QLineEdit(AParent)
    , FPopup(new QWidget(this, Qt::Popup))
    , FCalendario(new QCalendarWidget(FPopup))
{
    setPlaceholderText(Formato());
    QAction* abre = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    abre->setObjectName(QStringLiteral("abreCalendario"));
    abre->setToolTip(QStringLiteral("Calendário"));
    connect(abre, &QAction::triggered, this, &TEditorData::AbreCalendario);

    FCalendario->setObjectName(QStringLiteral("calendario"));
    auto* layout = new QVBoxLayout(FPopup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(FCalendario);
    // A day clicked, or Enter on the day chosen with the keys.
    for (auto sinal : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
        connect(FCalendario, sinal, this, [this](QDate AData) {
            // The pop-up hides and focus returns to the input, so typing goes on there after a
            // pick.
            SetData(AData);
            FPopup->hide();
            setFocus();
        });
}

QString TEditorData::Formato()
{
    // For a short format such as dd/MM/yy, yy becomes yyyy. A format that already holds yyyy is
    // left as it is, so it never turns into yyyyyy.
    QString formato = QLocale().dateFormat(QLocale::ShortFormat);
    if (!formato.contains(QLatin1String("yyyy")))
        formato.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return formato;
}

QDate TEditorData::Data() const
{
    return LeData(text());
}

void TEditorData::SetData(const QDate& AData)
{
    setText(AData.isValid() ? QLocale().toString(AData, Formato()) : QString());
}

bool TEditorData::Valida() const
{
    // Blank text counts as valid because the date is optional. Only non-empty text that LeData
    // cannot read fails.
    return text().trimmed().isEmpty() || Data().isValid();
}

void TEditorData::AbreCalendario()
{
    const QDate data = Data();
    const QDate inicio = data.isValid() ? data : QDate::currentDate();
    FCalendario->setSelectedDate(inicio);
    // The shown page is moved as well; a selected date alone does not bring its month into view.
    FCalendario->setCurrentPage(inicio.year(), inicio.month());
    // The pop-up takes its real size before MostraPopup places it against the input's rectangle in
    // global coordinates.
    FPopup->adjustSize();
    MostraPopup(FPopup, QRect(mapToGlobal(QPoint(0, 0)), size()));
    FCalendario->setFocus();
}

void TEditorData::keyPressEvent(QKeyEvent* AEvent)
{
    // Delete with no modifier empties the whole input rather than one character. With a modifier
    // the key goes on to the line edit.
    if (AEvent->key() == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier) {
        clear();
        return;
    }
    // F4 opens the calendar with any modifiers; the down arrow opens it only with exactly Alt.
    if (AEvent->key() == Qt::Key_F4 || (AEvent->key() == Qt::Key_Down && AEvent->modifiers() == Qt::AltModifier)) {
        AbreCalendario();
        return;
    }
    QLineEdit::keyPressEvent(AEvent);
}

void TEditorData::focusOutEvent(QFocusEvent* AEvent)
{
    // A date typed otherwise (one-digit day or month) is shown as it will be stored.
    if (const QDate data = Data(); data.isValid())
        SetData(data);
    QLineEdit::focusOutEvent(AEvent);
}
