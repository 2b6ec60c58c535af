#include "frame/UMainIni.h"

#include "frame/UAmbiente.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

QString IniValue(const QString& AFile, const QString& ASecao, const QString& AChave, const QString& ADefault)
{
    const QSettings settings(AFile, QSettings::IniFormat);
    const QVariant value = settings.value(ASecao + QLatin1Char('/') + AChave);
    if (!value.isValid())
        return ADefault;
    // An unquoted value with commas comes back as a list: give it back as written.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

} // namespace

QString SettingsFile()
{
    const QDir folder(ExecutableFolder());
    for (const char* name : {"Brimlow.ini", "OrvaneBrimlow.ini"}) {
        const QString candidate = folder.filePath(QString::fromLatin1(name));
        if (QFileInfo::exists(candidate))
            return candidate;
    }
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
        TLogonSettings logon{IniValue(file, QStringLiteral("SESSAO"), QStringLiteral("LogonDatabase"), {}),
                             IniValue(file, QStringLiteral("SESSAO"), QStringLiteral("LogonUsername"), {}),
                             IniValue(file, QStringLiteral("SESSAO"), QStringLiteral("LogonPassword"), {})};
        if (!logon.LogonDatabase.isEmpty())
            return logon;
    }
    // The built-in password is a setting shipped beside the executable, not part of the program.
    return {QStringLiteral("PRODUCAO"), QStringLiteral("BRIMLOW"),
            IniValue(QDir(ExecutableFolder()).filePath(QStringLiteral("BrimlowDefaults.ini")), QStringLiteral("SESSAO"),
                     QStringLiteral("LogonPassword"), {})};
}

QString OutputCodePage()
{
    return LeConfiguracao(QStringLiteral("SAIDA"), QStringLiteral("Codificacao"), QStringLiteral("windows-1252"));
}
