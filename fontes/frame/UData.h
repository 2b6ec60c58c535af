#pragma once
// Date and time texts of the generated files, and the clock they read.
#include <QByteArray>
#include <QByteArrayView>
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
// FormataDDMMYYYY of the day a catalogue date text starts with, appended to ALinha straight
// from the text's digits; false, with nothing appended, unless the text starts with a valid
// "YYYY-MM-DD" and the separator is one ASCII character.
bool AppendDDMMYYYY(QByteArray& ALinha, QByteArrayView ATexto, const QString& ASeparador);
