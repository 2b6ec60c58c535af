#pragma once
// Logon settings and the program's settings file next to the executable.
#include <QString>

// The logon to the catalogue, as the settings give it.
struct TLogonSettings {
    QString LogonDatabase;
    QString LogonUsername;
    QString LogonPassword;
};

// The settings file in use: "Brimlow.ini", else "OrvaneBrimlow.ini", in the executable's
// folder; empty when neither exists.
QString SettingsFile();
// One value of the settings file; ADefault when the file or the key is missing.
QString LeConfiguracao(const QString& ASecao, const QString& AChave, const QString& ADefault = {});
// The logon settings. Without a settings file, or with an empty LogonDatabase, the built-in
// logon applies.
TLogonSettings LeLogon();
// Code page of every generated text file (section "SAIDA", key "Codificacao").
QString OutputCodePage();
