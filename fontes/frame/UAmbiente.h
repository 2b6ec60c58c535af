#pragma once
// Where the program finds the files that ship beside the executable.
#include <QString>

// Folder of the executable, ending without separator. Tests may point it elsewhere.
QString ExecutableFolder();
// Replaces the executable's folder for this process; an empty text restores it.
void SetExecutableFolder(const QString& AFolder);
// File name of the executable, without folder.
QString ExecutableFileName();
