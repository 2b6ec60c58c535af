#include "LiquibaseTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

QString LiquibaseSchemaFile()
{
    const QString fromEnvironment
        = QProcessEnvironment::systemEnvironment().value(QStringLiteral("BRIMLOW_SHARED_DIR"));
    for (const QString& folder : {fromEnvironment, QStringLiteral(BRIMLOW_SHARED_DIR)}) {
        const QString schema = folder + QStringLiteral("/xsd/dbchangelog-3.1.xsd");
        if (!folder.isEmpty() && QFileInfo::exists(schema))
            return schema;
    }
    return {};
}

QString ValidateChangelog(const QString& AFileName)
{
    QProcess xmllint;
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    xmllint.start(QStringLiteral("xmllint"),
        {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), LiquibaseSchemaFile(),
            AFileName});
    if (!xmllint.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0)
        return {};
    return QString::fromLocal8Bit(xmllint.readAll());
}
