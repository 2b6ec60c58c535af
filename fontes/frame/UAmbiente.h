#pragma once
// Where the program finds the files that ship with it and the settings files it reads.
#include <QString>
#include <QStringList>

// Folder of the executable, ending without separator. Tests may point it elsewhere.
QString ExecutableFolder();
// Replaces the executable's folder for this process; an empty text restores it.
void SetExecutableFolder(const QString& AFolder);
// File name of the executable, without folder.
QString ExecutableFileName();

// The system-wide settings folder, "/etc/brimlow". Tests may point it elsewhere.
QString SystemSettingsFolder();
// Replaces the system-wide settings folder for this process; an empty text restores it.
void SetSystemSettingsFolder(const QString& AFolder);
// The user's settings folder: "brimlow" in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config).
QString UserSettingsFolder();
// The folders searched for a settings file, in order: the executable's, the system's, the user's.
QStringList SettingsFolders();
// Where the window module is looked for, in order: beside the executable in AExecutableFolder,
// then in the installed module folder.
QStringList WindowModuleCandidates(const QString& AExecutableFolder);
// The installed package's data folder (share/brimlow beside the executable's bin folder),
// whether it exists or not.
QString InstalledDataFolder();
