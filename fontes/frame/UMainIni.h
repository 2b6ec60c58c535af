#pragma once
// Logon settings and the program's settings file: beside the executable, else in the system's
// settings folder, else in the user's.
#include <QString>
#include <QStringList>

// The logon to the catalogue, as the settings give it.
struct TLogonSettings {
    QString LogonDatabase;
    QString LogonUsername;
    QString LogonPassword;
};

// Where a settings file is looked for, in order: "Brimlow.ini" and "OrvaneBrimlow.ini" in the
// executable's folder, then in the system's settings folder, then in the user's
// (SettingsFolders).
QStringList SettingsCandidates();
// The settings file in use: the first of SettingsCandidates that exists; empty when there is
// none.
QString SettingsFile();
// Where the file of the built-in logon's password is looked for, in order:
// "BrimlowDefaults.ini" beside the executable, then in the installed data folder.
QStringList DefaultsCandidates();
// The first of DefaultsCandidates that exists; empty when neither does.
QString DefaultsFile();
// One value of the settings file; ADefault when the file or the key is missing.
QString LeConfiguracao(const QString& ASecao, const QString& AChave, const QString& ADefault = {});
// The logon settings. Without a settings file, or with an empty LogonDatabase, the built-in
// logon applies. A relative LogonDatabase of a settings file outside the executable's folder
// comes back absolute, relative to that file's folder; a URI is left as written.
TLogonSettings LeLogon();
// Code page of every generated text file (section "SAIDA", key "Codificacao"); missing or
// empty means windows-1252.
QString OutputCodePage();
