#pragma once
// Shared by the Liquibase suites: the schema check of written changelogs, and the real Liquibase
// reading them.
#include <QString>
#include <QStringList>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& AText, std::ostream* AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}
inline void PrintTo(const QStringList& ATexts, std::ostream* AOut)
{
    *AOut << ATexts.join(QLatin1String(" | ")).toStdString();
}

// The folder holding xsd/dbchangelog-3.1.xsd: $BRIMLOW_SHARED_DIR when set, else the
// folder the build names; empty when neither holds the schema.
QString LiquibaseSchemaFile();

// Runs xmllint on AFileName against the 3.1 schema; empty when valid, else xmllint's report.
QString ValidateChangelog(const QString& AFileName);

// Validates AFileName against the schema; where the schema folder is absent, marks the
// running test skipped with the reason (its other checks still count).
#define EXPECT_VALID_CHANGELOG(AFileName)                                                                              \
    do {                                                                                                               \
        if (LiquibaseSchemaFile().isEmpty())                                                                           \
            GTEST_SKIP() << "Liquibase 3.1 schema not found (set BRIMLOW_SHARED_DIR to the folder "                    \
                            "holding xsd/dbchangelog-3.1.xsd); changelogs not validated";                              \
        EXPECT_EQ(ValidateChangelog(AFileName), QString()) << (AFileName).toStdString();                               \
    } while (false)

// What the real Liquibase (offline, against Oracle) made of a changelog with update-sql.
struct TLiquibaseRun {
    // Empty when it ran without a complaint; else its exit status and what it reported.
    QString Failure;
    // The SQL it would run.
    QString Sql;
};

// Runs Liquibase's update-sql on AFileName, in its folder, with an offline Oracle database
// whose change history lives in a temporary folder.
TLiquibaseRun LiquibaseUpdateSql(const QString& AFileName);

// The changeSets of a changelog file.
qsizetype ChangeSetCount(const QString& AFileName);

// Liquibase reads the changelog without an error or a warning and gives every changeSet's SQL.
#define EXPECT_LIQUIBASE_ACCEPTS(AFileName)                                                                            \
    do {                                                                                                               \
        const TLiquibaseRun run = LiquibaseUpdateSql(AFileName);                                                       \
        EXPECT_EQ(run.Failure, QString()) << (AFileName).toStdString();                                                \
        EXPECT_EQ(run.Sql.count(QStringLiteral("\n-- Changeset ")), ChangeSetCount(AFileName))                         \
            << run.Sql.toStdString();                                                                                  \
    } while (false)
