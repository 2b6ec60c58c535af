#pragma once
// Logon settings and the program's settings file: beside the executable, else in the system's
// settings folder, else in the user's.
#include <QString>

// The logon to the catalogue, as the settings give it.
struct TLogonSettings {
    QString LogonDatabase;
    QString LogonUsername;
    QString LogonPassword;
};

// The settings file in use: the first of "Brimlow.ini" and "OrvaneBrimlow.ini" found in the
// executable's folder, then the system's settings folder, then the user's (SettingsFolders);
// empty when there is none.
QString SettingsFile();
// The file of the built-in logon's password: "BrimlowDefaults.ini" beside the executable, else
// in the installed data folder; empty when neither exists.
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
