#pragma once
// Splits a SQL*Plus script into its commands, in order: every SQL statement and PL/SQL
// block as one runnable statement (without its terminator), and every SQL*Plus command.
//
// How the script is read, line by line, much as SQL*Plus reads it:
// - A SQL statement ends at a ";" outside quotes and comments (the ";" is dropped, and what
//   follows on the same line starts the next command), at a line holding only "/" (blanks
//   around it allowed), or at the end of the script.
// - A blank line (blanks and tabs only) ends the entry of a SQL statement without running it,
//   as SQL*Plus does by default (SQLBLANKLINES OFF): a following "/" or R[UN] delivers it,
//   anything else (a SQL*Plus command, the next statement) drops it, and the script's dropped
//   texts are reported. Only blank lines and comments after it up to the end of the script
//   leave it the last statement, which runs. PL/SQL blocks keep their blank lines, and a blank
//   line inside a quote or a /* */ comment is text.
// - A PL/SQL block (DECLARE, BEGIN, a <<label>>) and CREATE [OR REPLACE] [EDITIONABLE |
//   NONEDITIONABLE] FUNCTION, PROCEDURE, PACKAGE [BODY], TRIGGER, TYPE [BODY], LIBRARY or
//   JAVA keep their inner ";" and end only at a "/" line or at the end of the script. Java
//   sources are not lexed: the first "/" line ends them. A unit whose "/" was forgotten ends
//   where a line starting with CREATE follows its last ";", so a package specification and its
//   body stay two commands.
// - A query opening with WITH FUNCTION / WITH PROCEDURE ends like a block; it is a Sql command
//   and its final ";" is dropped. CREATE TABLE / VIEW ... AS WITH ... is a plain statement.
// - Quotes: '...' (with ''), "...", q'x...x' in every delimiter form, N'...' and NQ'...'.
//   Comments: -- to the line end and /* */, across lines. Quotes inside comments mean nothing,
//   and a ";", "/" or "." inside a comment or a quoted text ends nothing.
// - A line whose first word is a SQL*Plus command, in any abbreviation SQL*Plus accepts (SET,
//   PRO[MPT], @, @@, STA[RT], SPO[OL], REM[ARK], WHENEVER, COL[UMN], SHO[W], DEF[INE],
//   VAR[IABLE], CONN[ECT], EXIT, ...), is a SqlPlus command; only at the start of a command,
//   never inside a statement. SET TRANSACTION, SET ROLE and SET CONSTRAINT[S] are SQL. A
//   SQL*Plus command ending in a single "-" goes on over the next line (REMARK never does; a
//   line ending in "--" is a rule of dashes, not a continuation). SQL*Plus settings (SQLTERMINATOR,
//   BLOCKTERMINATOR, SQLBLANKLINES, DEFINE, ...) are not interpreted, and substitution
//   variables (&) are not scanned.
// - EXEC[UTE] <call> runs PL/SQL, so it becomes the PlSql command "BEGIN <call>; END;" (a
//   final ";" of the call dropped; when the call ends in a -- comment, END; goes on a new line).
// - A "/" line after a statement already ended by ";" (or with nothing before it) would run
//   the previous statement again: it adds nothing. A "." line ends a command without running
//   it; a following "/" or R[UN] delivers it, anything else drops it, as SQL*Plus does.
// - Comments between commands are dropped: they belong to no statement, and a chunk holding
//   only comments is not a command. Comments inside a statement or block stay in its text.
//
// Command texts: CR LF, CR and LF line ends all become "\n", a leading byte-order mark is
// ignored, the first line starts at the command's first word, inner lines are kept as written,
// and trailing blanks and blank lines are removed.
#include <QList>
#include <QString>
#include <QStringList>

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

// What the end of a script leaves open, so that SQL*Plus would read on into whatever text
// follows the script.
enum class TSqlPlusOpen {
    Nothing,
    Quote,      // '...', q'x...x', N'...'
    QuotedName, // "..."
    Comment,    // /* without its */
};

// A script as SQL*Plus reads it: the commands it runs, and the text it leaves unrun.
struct TSqlPlusScript {
    QList<TSqlPlusCommand> Commands;
    // Each statement whose entry a blank line ended and that nothing ran, in order, as a
    // command text.
    QStringList Dropped;
    // The commands among Commands that no terminator ended: a statement without ";" or "/",
    // a block without its "/" line (at the end of the script, or before a CREATE that follows
    // it). Run as a file of their own they run; followed by more text, as in a deployment
    // script, SQL*Plus takes that text into them.
    QList<TSqlPlusCommand> Unterminated;
    TSqlPlusOpen OpenAtEnd = TSqlPlusOpen::Nothing;
    bool operator==(const TSqlPlusScript&) const = default;
};

TSqlPlusScript ReadSqlPlusScript(const QString& AScript);

// The commands of ReadSqlPlusScript.
QList<TSqlPlusCommand> SplitSqlPlus(const QString& AScript);

// Logs one warning line per dropped text (through WriteConsole), naming the script by its
// changeSet id and file name, and the text by its first line. Nothing for an empty list.
void WarnDroppedText(const QString& AId, const QString& AFileName, const QStringList& ADropped);

// True when at least one of the commands runs on the database (Sql or PlSql).
bool HasDatabaseCommand(const QList<TSqlPlusCommand>& ACommands);
