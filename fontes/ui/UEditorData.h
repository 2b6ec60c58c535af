#pragma once
// A date input that may be empty, as the catalogue's optional dates are. A date is typed in
// the locale's short format (13/12/2026 in Brazil) or picked in a calendar that opens at the
// date shown, or at today when there is none; Delete empties the input.
#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

class TEditorData : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditorData(QWidget* AParent = nullptr);

    // The date shown; invalid when the input is empty or its text is no date.
    QDate Data() const;
    // Shows the date in the locale's short format; an invalid date empties the input.
    void SetData(const QDate& AData);
    // Whether the input is empty or holds a date.
    bool Valida() const;
    // The locale's short date format, with the year in four digits.
    static QString Formato();

    // Opens the calendar under the input (also Alt+Down, F4, or the arrow at its right end).
    void AbreCalendario();
    QCalendarWidget* Calendario() const { return FCalendario; }

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;

private:
    QWidget* FPopup;
    QCalendarWidget* FCalendario;
};
