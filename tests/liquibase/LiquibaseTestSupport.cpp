/*
 * Supports the Liquibase test suites by running two external tools. xmllint checks a changelog
 * against the 3.1 XSD, which is looked up in the environment first and then in the folder fixed at
 * build time. The Liquibase executable fixed at build time renders a changelog to SQL offline for
 * Oracle. LiquibaseUpdateSql returns that SQL together with a failure text, and the header's macro
 * compares the SQL against ChangeSetCount, a plain text count of changeSet tags. Nothing persists
 * between calls except a temporary history folder, which is removed when each run returns.
 */
#include "LiquibaseTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

QString LiquibaseSchemaFile()
{
    const QString fromEnvironment
        = QProcessEnvironment::systemEnvironment().value(QStringLiteral("BRIMLOW_SHARED_DIR"));
    // The environment folder is tried first, so it overrides the build-time one. An unset variable
    // gives an empty string, which the isEmpty test skips, so a bare "/xsd/..." path is never
    // probed.
    for (const QString& folder : {fromEnvironment, QStringLiteral(BRIMLOW_SHARED_DIR)}) {
        const QString schema = folder + QStringLiteral("/xsd/dbchangelog-3.1.xsd");
        if (!folder.isEmpty() && QFileInfo::exists(schema))
            return schema;
    }
    // The empty result makes EXPECT_VALID_CHANGELOG skip the test instead of running xmllint
    // without a schema.
    return {};
}

QString ValidateChangelog(const QString& AFileName)
{
    QProcess xmllint;
    // The channels are merged so that the text returned below holds xmllint's diagnostics, which
    // it writes to stderr.
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    xmllint.start(QStringLiteral("xmllint"),
        {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), LiquibaseSchemaFile(),
            AFileName});
    // A process that never started also fails this wait, so a missing xmllint gives this message
    // rather than an empty result that would read as valid.
    if (!xmllint.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    // A crash or a nonzero exit counts as invalid; only a normal exit with code 0 returns empty.
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0)
        return {};
    return QString::fromLocal8Bit(xmllint.readAll());
}

TLiquibaseRun LiquibaseUpdateSql(const QString& AFileName)
{
    const QString liquibase = QStringLiteral(BRIMLOW_LIQUIBASE);
    // Checked up front so an absent install reports its path, instead of failing to start and
    // surfacing later as "did not finish".
    if (!QFileInfo(liquibase).isExecutable())
        return {QStringLiteral("Liquibase not found (scripts/setup-deps.sh installs it): ") + liquibase, {}};
    // The offline URL keeps its change history in history.csv inside this fresh folder. The run
    // therefore starts with no changeSet recorded as run, and updateSQL emits every one of them.
    const QTemporaryDir history;
    const QFileInfo changeLog(AFileName);
    QProcess process;
    // The changelog is passed by bare file name, so Liquibase must run in the changelog's folder
    // for that name to resolve.
    process.setWorkingDirectory(changeLog.absolutePath());
    // Liquibase Community's own packages only: the Pro extensions its archive also carries (which
    // the 3.1 line never had) take executeCommand over at random and then fail offline. The
    // quick JIT tier suits a run this short.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("JAVA_OPTS"),
        QStringLiteral("-XX:TieredStopAtLevel=1 -XX:+UseSerialGC -Dliquibase.scan.packages=liquibase.change,"
                       "liquibase.command,liquibase.changelog,liquibase.database,liquibase.parser,"
                       "liquibase.precondition,liquibase.datatype,liquibase.serializer,liquibase.sqlgenerator,"
                       "liquibase.executor,liquibase.snapshot,liquibase.logging,liquibase.diff,liquibase.structure,"
                       "liquibase.structurecompare,liquibase.lockservice,liquibase.sdk.database,liquibase.ext"));
    process.setProcessEnvironment(environment);
    process.start(liquibase,
        {QStringLiteral("--changeLogFile=") + changeLog.fileName(),
            QStringLiteral("--url=offline:oracle?changeLogFile=") + history.filePath(QStringLiteral("history.csv")),
            QStringLiteral("--logLevel=warning"), QStringLiteral("updateSQL")});
    // The Java start dominates; a busy machine may take a while.
    if (!process.waitForFinished(300000))
        return {QStringLiteral("Liquibase did not finish"), {}};
    // The SQL arrives on stdout and the log on stderr, so they are read apart and only the log is
    // scanned for complaints.
    const QString sql = QString::fromUtf8(process.readAllStandardOutput());
    const QString log = QString::fromUtf8(process.readAllStandardError());
    // Its log lines read "hh:mm:ss.mmm LEVEL [class]: text".
    static const QRegularExpression complaint(
        QStringLiteral("^\\S+ (ERROR|WARN|SEVERE)"), QRegularExpression::MultilineOption);
    // A single warning fails the run even when the exit code is 0. The SQL is still returned so
    // that a failing test can print it.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || log.contains(complaint))
        return {QStringLiteral("exit status %1\n%2").arg(process.exitCode()).arg(log), sql};
    return {{}, sql};
}

qsizetype ChangeSetCount(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Counts raw occurrences of "<changeSet " including the space. A file that cannot be opened
    // gives -1, which no SQL count can equal.
    return file.readAll().count("<changeSet ");
}
