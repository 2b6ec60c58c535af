#pragma once
// Splits a SQL*Plus script into its commands, in order: every SQL statement and PL/SQL
// block as one runnable statement (without its terminator), and every SQL*Plus command.
#include <QList>
#include <QString>

enum class TSqlPlusCommandKind {
    Sql,     // one SQL statement, without the terminating ";" or "/"
    PlSql,   // one PL/SQL block or stored-unit definition, without the terminating "/"
    SqlPlus, // a SQL*Plus command line (SET, PROMPT, @, REM, ...)
};

struct TSqlPlusCommand {
    QString Text;
    TSqlPlusCommandKind Kind = TSqlPlusCommandKind::Sql;
    bool operator==(const TSqlPlusCommand&) const = default;
};

QList<TSqlPlusCommand> SplitSqlPlus(const QString& AScript);
