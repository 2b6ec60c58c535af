#include "frame/UAmbiente.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString LExecutableFolder;
}

QString ExecutableFolder()
{
    if (!LExecutableFolder.isEmpty())
        return LExecutableFolder;
    return QCoreApplication::applicationDirPath();
}

void SetExecutableFolder(const QString& AFolder)
{
    LExecutableFolder = AFolder;
}

QString ExecutableFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}
