/*
 * Finds the settings file and a separate defaults file by trying fixed candidate paths in order,
 * the first existing one winning, and reads single INI values through QSettings. LeLogon reads the
 * three logon keys of section SESSAO and keeps them only when LogonDatabase is non-empty.
 * Otherwise it returns a fixed database and user, with the password from the defaults file when
 * there is one. Each call searches for the files again, so a settings file created meanwhile is
 * seen.
 */
#include "frame/UMainIni.h"

#include "frame/UAmbiente.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// The catalogue resolves a relative file name against the executable's folder; a settings file
// kept elsewhere names its catalogue relative to its own folder, so the name is made absolute.
QString CatalogueRelativeTo(const QString& ASettingsFile, const QString& ADatabase)
{
    const QFileInfo settings(ASettingsFile);
    const QString name = ADatabase.trimmed();
    // A URI, an absolute path, or a settings file in the executable's folder keeps the name as
    // written, untrimmed; otherwise "cat.db" read from /etc/app/Brimlow.ini becomes
    // /etc/app/cat.db.
    if (name.contains(QStringLiteral("://")) || QDir::isAbsolutePath(name)
        || settings.absolutePath() == QFileInfo(ExecutableFolder()).absoluteFilePath())
        return ADatabase;
    return QDir::cleanPath(settings.absoluteDir().filePath(name));
}

QString IniValue(const QString& AFile, const QString& ASecao, const QString& AChave, const QString& ADefault)
{
    const QSettings settings(AFile, QSettings::IniFormat);
    // An absent key gives an invalid value and so ADefault, while a key written with an empty
    // value gives the empty string.
    const QVariant value = settings.value(ASecao + QLatin1Char('/') + AChave);
    if (!value.isValid())
        return ADefault;
    // An unquoted value with commas comes back as a list: give it back as written.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

} // namespace

QStringList SettingsCandidates()
{
    QStringList candidates;
    // Folder order comes first: both names are tried in one folder before the next folder.
    for (const QString& folder : SettingsFolders())
        for (const char* name : {"Brimlow.ini", "OrvaneBrimlow.ini"})
            candidates << QDir(folder).filePath(QLatin1StringView(name));
    return candidates;
}

QString SettingsFile()
{
    for (const QString& candidate : SettingsCandidates())
        if (QFileInfo::exists(candidate))
            return candidate;
    return {};
}

QStringList DefaultsCandidates()
{
    QStringList candidates;
    for (const QString& folder : {ExecutableFolder(), InstalledDataFolder()})
        candidates << QDir(folder).filePath(QStringLiteral("BrimlowDefaults.ini"));
    return candidates;
}

QString DefaultsFile()
{
    for (const QString& candidate : DefaultsCandidates())
        if (QFileInfo::exists(candidate))
            return candidate;
    return {};
}

QString LeConfiguracao(const QString& ASecao, const QString& AChave, const QString& ADefault)
{
    const QString file = SettingsFile();
    if (file.isEmpty())
        return ADefault;
    return IniValue(file, ASecao, AChave, ADefault);
}

TLogonSettings LeLogon()
{
    const QString file = SettingsFile();
    if (!file.isEmpty()) {
        TLogonSettings logon {IniValue(file, QStringLiteral("SESSAO"), QStringLiteral("LogonDatabase"), {}),
            IniValue(file, QStringLiteral("SESSAO"), QStringLiteral("LogonUsername"), {}),
            IniValue(file, QStringLiteral("SESSAO"), QStringLiteral("LogonPassword"), {})};
        // An empty database also discards the username and password just read.
        if (!logon.LogonDatabase.isEmpty()) {
            logon.LogonDatabase = CatalogueRelativeTo(file, logon.LogonDatabase);
            return logon;
        }
    }
    // The built-in password is a setting shipped with the executable, not part of the program.
    const QString defaults = DefaultsFile();
    return {QStringLiteral("PRODUCAO"), QStringLiteral("BRIMLOW"),
        defaults.isEmpty() ? QString()
                           : IniValue(defaults, QStringLiteral("SESSAO"), QStringLiteral("LogonPassword"), {})};
}

QString OutputCodePage()
{
    // Only a missing or blank value falls back; any other name is passed on as written, and
    // CodePageFor rejects one it cannot open.
    const QString codePage = LeConfiguracao(QStringLiteral("SAIDA"), QStringLiteral("Codificacao")).trimmed();
    return codePage.isEmpty() ? QStringLiteral("windows-1252") : codePage;
}
