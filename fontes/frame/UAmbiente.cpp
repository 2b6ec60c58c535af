/*
 * Answers where the program's files lie. It draws on two folders that can be overridden for the
 * process, held in process-wide strings, and on Qt's standard paths. An empty override means the
 * default: the application's folder, or "/etc/brimlow".
 */
#include "frame/UAmbiente.h"

#include "frame/UVersao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString LExecutableFolder;
QString LSystemSettingsFolder;
} // namespace

QString ExecutableFolder()
{
    if (!LExecutableFolder.isEmpty())
        return LExecutableFolder;
    // Without an override this relies on QCoreApplication::applicationDirPath, which needs the
    // application object to exist.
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

QString SystemSettingsFolder()
{
    if (!LSystemSettingsFolder.isEmpty())
        return LSystemSettingsFolder;
    return QStringLiteral("/etc/brimlow");
}

void SetSystemSettingsFolder(const QString& AFolder)
{
    LSystemSettingsFolder = AFolder;
}

QString UserSettingsFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("brimlow"));
}

QStringList SettingsFolders()
{
    return {ExecutableFolder(), SystemSettingsFolder(), UserSettingsFolder()};
}

QString InstalledDataFolder()
{
    // BrimlowDataFromExecutable is joined to the executable's folder, and cleanPath folds any "."
    // and ".." in the result.
    return QDir::cleanPath(QDir(ExecutableFolder()).filePath(QLatin1StringView(BrimlowDataFromExecutable)));
}

QStringList WindowModuleCandidates(const QString& AExecutableFolder)
{
    // The first candidate is the plain sibling path. The second inserts BRIMLOW_UI_MODULE_DIR,
    // joined as literals at compile time, between the folder and the name, then is made absolute
    // and cleaned.
    const QString name = QStringLiteral(BRIMLOW_UI_MODULE);
    return {AExecutableFolder + u'/' + name,
        QDir::cleanPath(
            QFileInfo(AExecutableFolder + QStringLiteral("/" BRIMLOW_UI_MODULE_DIR "/") + name).absoluteFilePath())};
}
