#pragma once
// Logon settings and the program's settings file next to the executable.
#include <QString>

class TCatalogueSession;

// The settings file in use: "Brimlow.ini", else "OrvaneBrimlow.ini", in the executable's
// folder; empty when neither exists.
QString SettingsFile();
// One value of the settings file; ADefault when the file or the key is missing.
QString LeConfiguracao(const QString& ASecao, const QString& AChave, const QString& ADefault = {});
// Loads the logon settings into the session without logging on; always returns true.
// Without a settings file, or with an empty LogonDatabase, the built-in logon applies.
bool CarregaSessao(TCatalogueSession& ASession);
// Code page of every generated text file (section "SAIDA", key "Codificacao").
QString OutputCodePage();
