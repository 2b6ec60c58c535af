#pragma once
// Shared by the Liquibase suites: the schema check of written changelogs.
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
