#pragma once
// Window mode: the desktop application over the catalogue; returns the exit status.
int RunWindowMode(int& argc, char** argv);

class QLocale;
// Loads Qt's own translations (standard buttons, file and folder dialogs) for the language
// of ALocale into the running application; false, leaving Qt's English, when there are none.
bool CarregaTraducoesQt(const QLocale& ALocale);
