#pragma once
// Date and time texts of the generated files, and the clock they read.
#include <QDateTime>
#include <QString>
#include <functional>

// The current local date and time; tests may install their own clock (an empty one restores
// the system clock).
QDateTime Agora();
void SetRelogio(std::function<QDateTime()> ARelogio);

// The user's default date-time text: the locale's short date, a blank and its long time,
// without a time-zone name.
QString FormataDataHora(const QDateTime& AData);
// The locale's date separator: that of its short date format when it is "/", "." or "-",
// else "/".
QString DateSeparator();
// Day and month with two digits and the four-digit year, joined by the separator (by
// default the locale's).
QString FormataDDMMYYYY(const QDate& AData, const QString& ASeparador = DateSeparator());
