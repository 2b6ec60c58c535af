// The SQL*Plus splitter: every SQL statement and PL/SQL block must come out as one runnable
// statement, and SQL*Plus commands must neither swallow nor split statements.
#include "frame/UConsole.h"
#include "liquibase/USqlPlusSplitter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::Literals::StringLiterals;

// Lets gtest print a command in failure messages as Kind{"text"}; the names are indexed by the
// enum's integer value, so their order must follow TSqlPlusCommandKind's enumerators.
void PrintTo(const TSqlPlusCommand& ACommand, std::ostream* AOut)
{
    static const char* const kinds[] = {"Sql", "PlSql", "SqlPlus"};
    *AOut << kinds[static_cast<int>(ACommand.Kind)] << "{\"" << ACommand.Text.toStdString() << "\"}";
}

namespace {

// Builders for expected commands, one per kind, decoding the literal as UTF-8 just as the test
// decodes the script it splits.
TSqlPlusCommand Sql(const char* AText)
{
    return {QString::fromUtf8(AText), TSqlPlusCommandKind::Sql};
}
TSqlPlusCommand PlSql(const char* AText)
{
    return {QString::fromUtf8(AText), TSqlPlusCommandKind::PlSql};
}
TSqlPlusCommand Plus(const char* AText)
{
    return {QString::fromUtf8(AText), TSqlPlusCommandKind::SqlPlus};
}

// One splitter case: the script text, the commands it must give in order, and the texts a blank
// line ends without running.
struct TSplitCase {
    // Used as the gtest parameter name through CaseName, so it must be unique within its suite and
    // hold only letters, digits or underscores.
    const char* Name;
    const char* Script;
    QList<TSqlPlusCommand> Expected;
    // Defaults to empty, so cases that drop nothing can leave it out.
    QStringList Dropped = {};
};

// Printing only the name keeps gtest's per-parameter messages short instead of dumping the whole
// script.
void PrintTo(const TSplitCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Name;
}

class SplitterCase : public testing::TestWithParam<TSplitCase> { };

TEST_P(SplitterCase, GivesTheCommandsInOrder)
{
    const TSqlPlusScript script = ReadSqlPlusScript(QString::fromUtf8(GetParam().Script));
    // Both checks are ordered list equality, so the right command in the wrong place fails too.
    EXPECT_EQ(script.Commands, GetParam().Expected);
    // Dropped texts come with "\n" line ends even from CRLF input, as the CrLfLineEnds case among
    // the BlankLines cases expects.
    EXPECT_EQ(script.Dropped, GetParam().Dropped);
}

std::string CaseName(const testing::TestParamInfo<TSplitCase>& AInfo)
{
    // Gives names such as Terminators/SplitterCase.GivesTheCommandsInOrder/SemicolonEndsStatement.
    return AInfo.param.Name;
}

// Statement terminators: ";" and "/" lines, against division and text that only looks like them.
INSTANTIATE_TEST_SUITE_P(Terminators, SplitterCase,
    testing::Values(TSplitCase {"SemicolonEndsStatement", "select 1 from dual;\n", {Sql("select 1 from dual")}},
        TSplitCase {"LastStatementWithoutTerminator", "insert into t values (1);\nupdate t set a = 2\n\n",
            {Sql("insert into t values (1)"), Sql("update t set a = 2")}},
        TSplitCase {"TwoStatementsOnOneLine", "insert into t values (1); insert into t values (2);",
            {Sql("insert into t values (1)"), Sql("insert into t values (2)")}},
        TSplitCase {"SlashLineEndsStatement", "select 1\n  from dual\n/\nselect 2 from dual\n/",
            {Sql("select 1\n  from dual"), Sql("select 2 from dual")}},
        TSplitCase {
            "SlashAfterBlanksEndsStatement", "delete from t\n \t/  \t\ncommit;", {Sql("delete from t"), Sql("commit")}},
        TSplitCase {"SlashAfterSemicolonAddsNothing", "create table t (a number);\n/\n/\ndrop table u;\n/\n",
            {Sql("create table t (a number)"), Sql("drop table u")}},
        TSplitCase {
            "DivisionAtLineEnd", "select a /\n       b as q from t;", {Sql("select a /\n       b as q from t")}},
        TSplitCase {"DivisionStartingALine", "select a\n     / b from t;", {Sql("select a\n     / b from t")}},
        TSplitCase {"SemicolonInQuotes", "insert into t values ('a;b', 'it''s; ok');\nselect \"odd;name\" from t;",
            {Sql("insert into t values ('a;b', 'it''s; ok')"), Sql("select \"odd;name\" from t")}},
        TSplitCase {"SlashLineInsideQuoteIsText", "insert into t values ('line\n/\nend');",
            {Sql("insert into t values ('line\n/\nend')")}},
        TSplitCase {"TrailingBlanksTrimmedInnerFormatKept", "   select a,   \n          b\n  from t   ;   \n\n  \n",
            {Sql("select a,   \n          b\n  from t")}},
        TSplitCase {"CommentAfterSemicolonDropped", "select 1 from dual; -- one\nselect 2 from dual; /* two\n*/",
            {Sql("select 1 from dual"), Sql("select 2 from dual")}}),
    CaseName);

// Quotes inside comments and every form of alternative quoting.
INSTANTIATE_TEST_SUITE_P(Quoting, SplitterCase,
    testing::Values(TSplitCase {"QuoteInLineCommentBetweenStatements",
                        "-- don't stop here\nselect 1 from dual;\nselect 2 from dual;",
                        {Sql("select 1 from dual"), Sql("select 2 from dual")}},
        TSplitCase {"QuoteInLineCommentInsideStatement", "select 1 -- it's the one\n  from dual;\nselect 2 from dual;",
            {Sql("select 1 -- it's the one\n  from dual"), Sql("select 2 from dual")}},
        TSplitCase {"SemicolonInLineComment", "select 1 -- first; second\n  from dual;",
            {Sql("select 1 -- first; second\n  from dual")}},
        TSplitCase {"BlockCommentAcrossLines", "select 1 /* don't;\n/\n it's */ from dual;\nselect 2 from dual;",
            {Sql("select 1 /* don't;\n/\n it's */ from dual"), Sql("select 2 from dual")}},
        TSplitCase {"BlockCommentBetweenStatementsDropped", "/* header: don't\n;\n/\n*/ select 1 from dual;",
            {Sql("select 1 from dual")}},
        TSplitCase {"AltQuoteBrackets", "select q'[it's; done]' from dual;", {Sql("select q'[it's; done]' from dual")}},
        TSplitCase {"AltQuoteBraces", "select q'{a'; }' from dual;", {Sql("select q'{a'; }' from dual")}},
        TSplitCase {"AltQuoteParentheses", "select Q'(a'; )' from dual;", {Sql("select Q'(a'; )' from dual")}},
        TSplitCase {"AltQuoteAngles", "select q'<a'; >' from dual;", {Sql("select q'<a'; >' from dual")}},
        TSplitCase {"AltQuoteSameCharacter", "select q'!a'; ]'!' , q'#x;#' from dual;",
            {Sql("select q'!a'; ]'!' , q'#x;#' from dual")}},
        TSplitCase {
            "AltQuoteNational", "select nq'[a'b;]', N'c;' from dual;", {Sql("select nq'[a'b;]', N'c;' from dual")}},
        TSplitCase {"AltQuoteAcrossLines", "insert into t values (q'[x';\n/\n]');\ncommit;",
            {Sql("insert into t values (q'[x';\n/\n]')"), Sql("commit")}},
        TSplitCase {"ColumnNamedQIsNoAltQuote", "select q, 'a;' from dual;", {Sql("select q, 'a;' from dual")}}),
    CaseName);

// Line ends, byte-order mark, empty texts.
INSTANTIATE_TEST_SUITE_P(Text, SplitterCase,
    testing::Values(TSplitCase {"CrLfLineEnds", "select 1\r\n  from dual;\r\nbegin\r\n  null;\r\nend;\r\n/\r\n",
                        {Sql("select 1\n  from dual"), PlSql("begin\n  null;\nend;")}},
        TSplitCase {"CrOnlyLineEnds", "select 1\r  from dual\r/\r", {Sql("select 1\n  from dual")}},
        TSplitCase {"ByteOrderMark", "\xEF\xBB\xBFSET DEFINE OFF\nselect 1 from dual;",
            {Plus("SET DEFINE OFF"), Sql("select 1 from dual")}},
        TSplitCase {"ByteOrderMarkBeforeStatement",
            "\xEF\xBB\xBF"
            "create table t (a number);",
            {Sql("create table t (a number)")}},
        TSplitCase {"EmptyScript", "", {}}, TSplitCase {"BlankLinesOnly", "\n  \r\n\t\n", {}},
        TSplitCase {"CommentsOnly", "-- one\n/* two\n three */\n  -- four\n", {}},
        TSplitCase {"LoneTerminators", "/\n;\n.\n", {}}),
    CaseName);

// PL/SQL blocks and stored units keep their inner ";" and end at "/".
INSTANTIATE_TEST_SUITE_P(Blocks, SplitterCase,
    testing::Values(TSplitCase {"AnonymousBegin", "begin\n  a;\n  b;\nend;\n/\nselect 1 from dual;",
                        {PlSql("begin\n  a;\n  b;\nend;"), Sql("select 1 from dual")}},
        TSplitCase {"AnonymousDeclare", "DECLARE\n  n NUMBER := 10 /\n    2;\nBEGIN\n  NULL;\nEND;\n/",
            {PlSql("DECLARE\n  n NUMBER := 10 /\n    2;\nBEGIN\n  NULL;\nEND;")}},
        TSplitCase {
            "LabelledBlock", "<<main>>\nbegin\n  null;\nend main;\n/", {PlSql("<<main>>\nbegin\n  null;\nend main;")}},
        TSplitCase {"BlockWithoutSlashAtEnd", "begin\n  x;\nend;\n\n", {PlSql("begin\n  x;\nend;")}},
        TSplitCase {"Procedure", "create or replace procedure p is\nbegin\n  a;\nend p;\n/\n",
            {PlSql("create or replace procedure p is\nbegin\n  a;\nend p;")}},
        TSplitCase {"FunctionEditionable",
            "CREATE OR REPLACE EDITIONABLE FUNCTION f RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND;\n/",
            {PlSql("CREATE OR REPLACE EDITIONABLE FUNCTION f RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND;")}},
        TSplitCase {"CreateWordsOverLines",
            "create or replace\n  package body p as\n  procedure x is begin null; end;\nend;\n/",
            {PlSql("create or replace\n  package body p as\n  procedure x is begin null; end;\nend;")}},
        TSplitCase {"PackageSpecAndBody",
            "create or replace package p as\n  procedure x;\nend p;\n/\ncreate or replace package body p as\n"
            "  procedure x is begin null; end;\nend p;\n/\n",
            {PlSql("create or replace package p as\n  procedure x;\nend p;"),
                PlSql("create or replace package body p as\n  procedure x is begin null; end;\nend p;")}},
        TSplitCase {"ForgottenSlashBetweenSpecAndBody",
            "create package p as\n  procedure x;\nend;\ncreate package body p as\n  procedure x is begin null; "
            "end;\nend;\n",
            {PlSql("create package p as\n  procedure x;\nend;"),
                PlSql("create package body p as\n  procedure x is begin null; end;\nend;")}},
        TSplitCase {"SlashInsideCommentOfBlock", "begin\n  /* old:\n  x;\n/\n  */\n  y;\nend;\n/",
            {PlSql("begin\n  /* old:\n  x;\n/\n  */\n  y;\nend;")}},
        TSplitCase {"SlashInsideQuoteOfBlock", "begin\n  dbms_output.put_line('a\n/\nb');\nend;\n/",
            {PlSql("begin\n  dbms_output.put_line('a\n/\nb');\nend;")}},
        TSplitCase {"QuoteInCommentOfBlock", "begin\n  -- don't\n  x := q'[it's]';\nend;\n/\nselect 1 from dual;",
            {PlSql("begin\n  -- don't\n  x := q'[it's]';\nend;"), Sql("select 1 from dual")}},
        TSplitCase {"NoneditionableProcedureAndLibrary",
            "create or replace noneditionable procedure p as begin null; end;\n/\n"
            "create or replace library l as '/opt/lib/l.so';\n/\n",
            {PlSql("create or replace noneditionable procedure p as begin null; end;"),
                PlSql("create or replace library l as '/opt/lib/l.so';")}},
        TSplitCase {"ForwardTypeDeclarationsWithoutSlash",
            "create type a;\ncreate type b;\ncreate type a as object (x b);\n/",
            {PlSql("create type a;"), PlSql("create type b;"), PlSql("create type a as object (x b);")}},
        TSplitCase {"TypeSpecKeepsItsSemicolon", "create or replace type t_nums as table of number;\n/\n",
            {PlSql("create or replace type t_nums as table of number;")}},
        TSplitCase {"DdlTriggerFiringOnCreate",
            "create or replace trigger t\nafter\ncreate on schema\nbegin\n  null;\nend;\n/",
            {PlSql("create or replace trigger t\nafter\ncreate on schema\nbegin\n  null;\nend;")}},
        TSplitCase {"JavaSourceIsNotLexed",
            "create or replace and compile java source named \"Hi\" as\npublic class Hi {\n"
            "  // don't lex me; \"\n  public static String hi() { return \"/\"; }\n}\n/\nselect 1 from dual;",
            {PlSql("create or replace and compile java source named \"Hi\" as\npublic class Hi {\n"
                   "  // don't lex me; \"\n  public static String hi() { return \"/\"; }\n}"),
                Sql("select 1 from dual")}},
        TSplitCase {"DotEndsEntrySlashRunsIt", "begin\n  x;\nend;\n.\n/\n", {PlSql("begin\n  x;\nend;")}},
        TSplitCase {"DotEndsEntryRunRunsIt", "select 1 from dual\n.\nRUN\n", {Sql("select 1 from dual")}},
        TSplitCase {
            "DotWithoutRunDropsTheCommand", "begin\n  x;\nend;\n.\nselect 1 from dual;", {Sql("select 1 from dual")}}),
    CaseName);

// CREATE ... AS and WITH: a statement, unless WITH declares PL/SQL.
INSTANTIATE_TEST_SUITE_P(CreateAndWith, SplitterCase,
    testing::Values(TSplitCase {"CreateTableAsWith",
                        "create table t2 as\nwith x as (select 1 a from dual)\nselect * from x;\ncreate view v as with "
                        "y as (select 2 b from dual) select * from y;",
                        {Sql("create table t2 as\nwith x as (select 1 a from dual)\nselect * from x"),
                            Sql("create view v as with y as (select 2 b from dual) select * from y")}},
        TSplitCase {"CreateOrReplaceViewIsStatement",
            "create or replace force view v as select 1 a from dual;\nselect 1 from dual;",
            {Sql("create or replace force view v as select 1 a from dual"), Sql("select 1 from dual")}},
        TSplitCase {"EditioningViewIsStatement", "CREATE OR REPLACE EDITIONING VIEW v AS SELECT a FROM t;\ncommit;",
            {Sql("CREATE OR REPLACE EDITIONING VIEW v AS SELECT a FROM t"), Sql("commit")}},
        TSplitCase {"ParenthesisedQuery", "(select 1 from dual)\nunion all\n(select 2 from dual);",
            {Sql("(select 1 from dual)\nunion all\n(select 2 from dual)")}},
        TSplitCase {"CreateSynonymAndSequence", "create or replace public synonym s for t;\ncreate sequence q;",
            {Sql("create or replace public synonym s for t"), Sql("create sequence q")}},
        TSplitCase {"WithFunctionQuery",
            "with\n  function f return number is\n  begin\n    return 1;\n  end;\nselect f from dual;\n/\n",
            {Sql("with\n  function f return number is\n  begin\n    return 1;\n  end;\nselect f from dual")}},
        TSplitCase {"WithSubqueryNamedFunction",
            "with function as (select 1 a from dual) select * from function;\ncommit;",
            {Sql("with function as (select 1 a from dual) select * from function"), Sql("commit")}}),
    CaseName);

// SQL*Plus commands, with the abbreviations SQL*Plus accepts, and SQL that looks like them.
INSTANTIATE_TEST_SUITE_P(SqlPlusCommands, SplitterCase,
    testing::Values(
        TSplitCase {"CommonCommands",
            "SET DEFINE OFF\nset serveroutput on size 1000000;\nPROMPT Creating the table...\npro don't quote\n"
            "@create_tables.sql\n@@ child.sql\nWHENEVER SQLERROR EXIT SQL.SQLCODE ROLLBACK\nSPOOL install.log\n"
            "REM it's a remark\nREMARK another; one\nCOL name FORMAT a30\nCOLUMN id NEW_VALUE v\nSHOW ERRORS\n"
            "sho err\nDEF x = 1\nVAR n NUMBER\nSTART other.sql\nconn scott/tiger@db\nSPOOL OFF\nEXIT\n",
            {Plus("SET DEFINE OFF"), Plus("set serveroutput on size 1000000;"), Plus("PROMPT Creating the table..."),
                Plus("pro don't quote"), Plus("@create_tables.sql"), Plus("@@ child.sql"),
                Plus("WHENEVER SQLERROR EXIT SQL.SQLCODE ROLLBACK"), Plus("SPOOL install.log"),
                Plus("REM it's a remark"), Plus("REMARK another; one"), Plus("COL name FORMAT a30"),
                Plus("COLUMN id NEW_VALUE v"), Plus("SHOW ERRORS"), Plus("sho err"), Plus("DEF x = 1"),
                Plus("VAR n NUMBER"), Plus("START other.sql"), Plus("conn scott/tiger@db"), Plus("SPOOL OFF"),
                Plus("EXIT")}},
        TSplitCase {"MixedWithStatements",
            "prompt one\ninsert into t values (1);\n  PROMPT two\nbegin\n  x;\nend;\n/\nshow errors\ncommit;",
            {Plus("prompt one"), Sql("insert into t values (1)"), Plus("PROMPT two"), PlSql("begin\n  x;\nend;"),
                Plus("show errors"), Sql("commit")}},
        TSplitCase {"SqlStatementsLookingLikeCommands",
            "SET TRANSACTION READ ONLY;\nset role all;\nSET CONSTRAINTS ALL DEFERRED;\ndelete from t;\n"
            "savepoint s;\ninsert into t values (1);\nalter table t add b number;\ncall p();\nlock table t in share "
            "mode;\n"
            "describe_it;\ncomment on table t is 'x';",
            {Sql("SET TRANSACTION READ ONLY"), Sql("set role all"), Sql("SET CONSTRAINTS ALL DEFERRED"),
                Sql("delete from t"), Sql("savepoint s"), Sql("insert into t values (1)"),
                Sql("alter table t add b number"), Sql("call p()"), Sql("lock table t in share mode"),
                Sql("describe_it"), Sql("comment on table t is 'x'")}},
        TSplitCase {"CommandWordsInsideStatementAreSql",
            "update t\nset a = 1\nwhere b = 2;\nselect a\n  from t\n order by a\ndesc;\nselect x\nstart with y;",
            {Sql("update t\nset a = 1\nwhere b = 2"), Sql("select a\n  from t\n order by a\ndesc"),
                Sql("select x\nstart with y")}},
        TSplitCase {"HyphenContinuesCommand", "COLUMN name -\n  FORMAT a30 -\n  HEADING 'Name'\nselect 1 from dual;",
            {Plus("COLUMN name -\n  FORMAT a30 -\n  HEADING 'Name'"), Sql("select 1 from dual")}},
        TSplitCase {"RuleOfDashesDoesNotContinue",
            "PROMPT --------\ncreate table t (a number);\nREM text -\ndrop table t;",
            {Plus("PROMPT --------"), Sql("create table t (a number)"), Plus("REM text -"), Sql("drop table t")}},
        TSplitCase {"CommentBeforeCommandsDropped",
            "-- settings\nSET ECHO ON\n/* the table */\ncreate table t (a number);",
            {Plus("SET ECHO ON"), Sql("create table t (a number)")}}),
    CaseName);

// A blank line ends a SQL statement's entry without running it, as in SQL*Plus by default.
INSTANTIATE_TEST_SUITE_P(BlankLines, SplitterCase,
    testing::Values(TSplitCase {"DropsTheUnterminatedStatement", "select 1 from dual\n\nselect 2 from dual;",
                        {Sql("select 2 from dual")}, {"select 1 from dual"}},
        TSplitCase {"CrLfLineEnds", "select 1\r\n  from dual\r\n\r\nselect 2 from dual;\r\n",
            {Sql("select 2 from dual")}, {"select 1\n  from dual"}},
        TSplitCase {"BlanksAndTabsMakeABlankLine", "delete from t\n \t  \ncommit;", {Sql("commit")}, {"delete from t"}},
        TSplitCase {"SplitsAStatementInTwo", "create table t (\n  a number,\n\n  b number\n);", {Sql("b number\n)")},
            {"create table t (\n  a number,"}},
        TSplitCase {"CommandsAreRecognisedAgain",
            "Prompt ******  Populating COSTS table ....\nLOAD costs costs.csv\n\nrem ******* insert data into the "
            "CUSTOMERS table\n\nPrompt ******  Populating CUSTOMERS table ....\nLOAD customers customers.csv\n\n"
            "Prompt ******  Enabling table constraints\n\nALTER TABLE times\n   MODIFY CONSTRAINT times_pk ENABLE "
            "NOVALIDATE;\n",
            {Plus("Prompt ******  Populating COSTS table ...."),
                Plus("rem ******* insert data into the CUSTOMERS table"),
                Plus("Prompt ******  Populating CUSTOMERS table ...."),
                Plus("Prompt ******  Enabling table constraints"),
                Sql("ALTER TABLE times\n   MODIFY CONSTRAINT times_pk ENABLE NOVALIDATE")},
            {"LOAD costs costs.csv", "LOAD customers customers.csv"}},
        TSplitCase {"CommandWordAfterBlankLine", "select x\n\nstart with y;", {Plus("start with y;")}, {"select x"}},
        TSplitCase {"SlashRunsWhatTheBlankLineEnded",
            "insert into t values (1)\n\n-- now\n/\nupdate t set a = 2\n\nRUN",
            {Sql("insert into t values (1)"), Sql("update t set a = 2")}},
        TSplitCase {"LastStatementBeforeBlankLinesAndCommentsRuns", "update t set a = 2\n\n \n-- end\n/* end */\n",
            {Sql("update t set a = 2")}},
        TSplitCase {"DotAfterBlankLineDrops", "select 1 from dual\n\n.\n", {}, {"select 1 from dual"}},
        TSplitCase {"PlSqlBlockKeepsItsBlankLines",
            "begin\n  a;\n\n  b;\nend;\n/\n\ncreate or replace procedure p is\n"
            "\nbegin\n  null;\n \t\nend;\n/",
            {PlSql("begin\n  a;\n\n  b;\nend;"),
                PlSql("create or replace procedure p is\n\nbegin\n  null;\n \t\nend;")}},
        TSplitCase {"WithFunctionQueryKeepsItsBlankLines",
            "with\n  function f return number is\n\n  begin\n    return 1;\n  end;\nselect f from dual;\n/",
            {Sql("with\n  function f return number is\n\n  begin\n    return 1;\n  end;\nselect f from dual")}},
        TSplitCase {"BlankLineInsideQuoteOrCommentIsText",
            "insert into t values ('a\n\nb');\nselect 1 /* x\n\n y */ from dual;",
            {Sql("insert into t values ('a\n\nb')"), Sql("select 1 /* x\n\n y */ from dual")}}),
    CaseName);

// EXEC and EXECUTE run PL/SQL: each becomes the equivalent anonymous block.
INSTANTIATE_TEST_SUITE_P(Execute, SplitterCase,
    testing::Values(TSplitCase {"ExecWithSemicolon", "EXEC dbms_stats.gather_table_stats('APP', 'T');",
                        {PlSql("BEGIN dbms_stats.gather_table_stats('APP', 'T'); END;")}},
        TSplitCase {"ExecuteWithoutSemicolon", "execute pkg.run(p => 'a;b')\ncommit;",
            {PlSql("BEGIN pkg.run(p => 'a;b'); END;"), Sql("commit")}},
        TSplitCase {"ExecContinued", "exec pkg.load( -\n  1, -\n  2);", {PlSql("BEGIN pkg.load(\n  1,\n  2); END;")}},
        TSplitCase {"ExecWithClosingComment", "exec p; -- run it\nexec q('--x')",
            {PlSql("BEGIN p; -- run it;\nEND;"), PlSql("BEGIN q('--x');\nEND;")}},
        TSplitCase {"ExecAlone", "EXEC\n", {Plus("EXEC")}}),
    CaseName);

// Real-world-shaped object files beside their expected commands: "==== <kind>" opens a command.
QString Fixture(const QString& AName)
{
    // Reads a file from the fixtures folder of the source tree, whose path BRIMLOW_SOURCE_DIR
    // fixes at compile time, and decodes its bytes as UTF-8.
    return QString::fromUtf8(ReadFileBytes(QStringLiteral(BRIMLOW_SOURCE_DIR "/tests/liquibase/fixtures/") + AName));
}

// Parses an .expected file: each "==== <kind>" line opens a command, and the lines up to the next
// header become its text, joined with "\n". For "==== Sql\nselect 1\n==== SqlPlus\nPROMPT x\n" the
// second header flushes "select 1" into the Sql command, the final empty piece is trimmed, and the
// last flush gives SqlPlus "PROMPT x".
QList<TSqlPlusCommand> ExpectedCommands(const QString& AText)
{
    // A name's position in this list is the kind's enum value, the same order PrintTo relies on.
    static const QStringList kinds {QStringLiteral("Sql"), QStringLiteral("PlSql"), QStringLiteral("SqlPlus")};
    QList<TSqlPlusCommand> commands;
    QStringList lines;
    const auto flush = [&] {
        // Lines before the first header have no command to go to and are discarded here.
        if (!commands.isEmpty())
            commands.last().Text = lines.join(u'\n');
        lines.clear();
    };
    // Splits on "\n" only, so an expected file with CRLF line ends would keep a "\r" at the end of
    // each line.
    for (const QString& line : AText.split(u'\n')) {
        if (!line.startsWith(QStringLiteral("==== "))) {
            lines << line;
            continue;
        }
        flush();
        // Its text stays empty until the next header or the end of the file flushes the collected
        // lines into it.
        commands << TSqlPlusCommand {{}, static_cast<TSqlPlusCommandKind>(kinds.indexOf(line.mid(5)))};
    }
    // Only the last command loses its trailing empty lines, such as the one the file's final
    // newline leaves after the split; a blank line before a later header stays in the previous
    // command's text.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    flush();
    return commands;
}

// The parameter is a fixture file name; its expectation is the file with the same part before the
// first dot and the extension .expected, so PKG_CLIENTE.pck is checked against
// PKG_CLIENTE.expected.
class SplitterFixture : public testing::TestWithParam<const char*> { };

TEST_P(SplitterFixture, GivesTheExpectedCommands)
{
    const QString name = QString::fromUtf8(GetParam());
    const QList<TSqlPlusCommand> expected
        = ExpectedCommands(Fixture(name.section(u'.', 0, 0) + QStringLiteral(".expected")));
    // An expected file without headers parses to no commands; stopping here keeps such a file from
    // passing against a script that also gives none.
    ASSERT_FALSE(expected.isEmpty());
    const TSqlPlusScript script = ReadSqlPlusScript(Fixture(name));
    EXPECT_EQ(script.Commands, expected);
    // A fixture must run completely: no statement in it may be ended by a blank line and dropped.
    EXPECT_EQ(script.Dropped, QStringList());
}

TEST_P(SplitterFixture, GivesTheSameCommandsFromAWindowsFileWithByteOrderMark)
{
    const QString name = QString::fromUtf8(GetParam());
    // Turns every line end into CRLF and prepends U+FEFF, as a file saved on Windows with a
    // byte-order mark; that result must equal the plain file's result in full.
    QString windows = Fixture(name);
    windows.replace(u'\n', QStringLiteral("\r\n"));
    EXPECT_EQ(ReadSqlPlusScript(QChar(0xFEFF) + windows), ReadSqlPlusScript(Fixture(name)));
}

INSTANTIATE_TEST_SUITE_P(ObjectFiles, SplitterFixture,
    testing::Values("PKG_CLIENTE.pck", "TRG_PEDIDO_AUDIT.trg", "TYP_ENDERECO.typ", "CARGA_PARAMETROS.sql"),
    [](const testing::TestParamInfo<const char*>& AInfo) {
        // Test names are the base name without underscores, so TRG_PEDIDO_AUDIT.trg becomes
        // TRGPEDIDOAUDIT.
        return QString::fromUtf8(AInfo.param).section(u'.', 0, 0).remove(u'_').toStdString();
    });

// What a script leaves open at its end: the commands no terminator ended, and an open quote
// or comment. Followed by more text, as in a deployment script, SQL*Plus would read on into it.
struct TOpenCase {
    const char* Name;
    const char* Script;
    // The commands that ended with the script rather than with a terminator.
    QList<TSqlPlusCommand> Unterminated;
    // Defaults to Nothing, so scripts that close every quote, quoted name and comment can leave it
    // out.
    TSqlPlusOpen Open = TSqlPlusOpen::Nothing;
};

// Prints only the case name, as for TSplitCase.
void PrintTo(const TOpenCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Name;
}

class SplitterOpenCase : public testing::TestWithParam<TOpenCase> { };

TEST_P(SplitterOpenCase, TellsWhatTheEndLeavesOpen)
{
    const TSqlPlusScript script = ReadSqlPlusScript(QString::fromUtf8(GetParam().Script));
    EXPECT_EQ(script.Unterminated, GetParam().Unterminated);
    EXPECT_EQ(script.OpenAtEnd, GetParam().Open);
    // Reporting a command as unterminated never removes it: each one must also be among the
    // returned commands.
    for (const TSqlPlusCommand& command : script.Unterminated)
        EXPECT_TRUE(script.Commands.contains(command)) << command.Text.toStdString();
}

// An open quote takes everything after it as text, terminators too: in AlternativeQuoteNeverClosed
// the q'[ never meets ]', so the "/" line stays in the unterminated block. In
// PackageHeadWithoutSlashBeforeBody the spec lacks its "/", so it counts as unterminated even
// though the body after it starts a new command. An open block comment after the last ";" leaves
// no command.
INSTANTIATE_TEST_SUITE_P(Ends, SplitterOpenCase,
    testing::Values(TOpenCase {"StatementsTerminated", "select 1 from dual;\nselect 2\n  from dual\n/\n", {}},
        TOpenCase {"BlockWithSlash", "begin\n  null;\nend;\n/\n-- done\n", {}},
        TOpenCase {
            "StatementWithoutSemicolon", "insert into t values (1);\nupdate t set a = 2", {Sql("update t set a = 2")}},
        TOpenCase {
            "StatementBeforeTrailingBlankLines", "update t set a = 2\n\n-- end\n\n", {Sql("update t set a = 2")}},
        TOpenCase {"BlockWithoutSlash", "declare\n  n number;\nbegin\n  null;\nend;\n",
            {PlSql("declare\n  n number;\nbegin\n  null;\nend;")}},
        TOpenCase {"PackageHeadWithoutSlashBeforeBody",
            "create package p is\n  procedure x;\nend;\ncreate package body p is\n  procedure x is begin null; "
            "end;\nend;\n/\n",
            {PlSql("create package p is\n  procedure x;\nend;")}},
        TOpenCase {"QuoteNeverClosed", "insert into t values ('it''s;\n", {Sql("insert into t values ('it''s;")},
            TSqlPlusOpen::Quote},
        TOpenCase {"AlternativeQuoteNeverClosed", "begin\n  x := q'[a];\nend;\n/\n",
            {PlSql("begin\n  x := q'[a];\nend;\n/")}, TSqlPlusOpen::Quote},
        TOpenCase {
            "QuotedNameNeverClosed", "select \"a from t;\n", {Sql("select \"a from t;")}, TSqlPlusOpen::QuotedName},
        TOpenCase {"CommentNeverClosed", "select 1 from dual;\n/* the rest\n", {}, TSqlPlusOpen::Comment},
        TOpenCase {"SqlPlusCommandsOnly", "PROMPT hi\nSET DEFINE OFF\n", {}}),
    [](const testing::TestParamInfo<TOpenCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(SqlPlusSplitter, TellsWhetherAnythingRunsOnTheDatabase)
{
    // PROMPT, SET and comments alone count as nothing to run, and so does an empty list.
    EXPECT_FALSE(HasDatabaseCommand(SplitSqlPlus(QStringLiteral("PROMPT hi\nSET DEFINE OFF\n-- nothing\n"))));
    EXPECT_FALSE(HasDatabaseCommand({}));
    // A statement counts even without a terminator at the end.
    EXPECT_TRUE(HasDatabaseCommand(SplitSqlPlus(QStringLiteral("PROMPT hi\nselect 1 from dual"))));
    // EXEC counts as well; in the Execute cases the splitter turns it into an anonymous PL/SQL
    // block.
    EXPECT_TRUE(HasDatabaseCommand(SplitSqlPlus(QStringLiteral("exec p"))));
}

} // namespace

TEST(SqlPlusSplitter, WarnsOfEachDroppedTextByItsFirstLine)
{
    // Declared before the calls so that the warnings they write are found in its Pedacos.
    const TAcompanhamentoGravado acompanhamento;
    // The script drops two texts, "LOAD costs\n  costs.csv" and "update t set a = 1", each ended
    // by a blank line, and keeps the terminated select. A warning quotes only the first line of
    // its text, so the two-line LOAD text appears as "LOAD costs".
    WarnDroppedText(u"ERP_3.1.0_2_1"_s, u"scrdata001.pdc"_s,
        ReadSqlPlusScript(u"LOAD costs\n  costs.csv\n\nupdate t set a = 1\n\nselect 2 from dual;"_s).Dropped);
    // An empty list writes nothing: the expected lines hold only the two warnings for the first
    // script.
    WarnDroppedText(u"ERP_3.1.0_2_2"_s, u"scrdata002.pdc"_s, {});
    // The two warnings are expected as two entries, in the order the texts were dropped.
    const QStringList& lines = acompanhamento.Pedacos;
    // Compared exactly: each warning names the script and its file, then quotes the first line of
    // the dropped text.
    const QString warning = u"Aviso: no script ERP_3.1.0_2_1 (scrdata001.pdc), o comando sem terminador antes de uma "
                            "linha em branco não foi gravado, pois o SQL*Plus não o executa: "_s;
    EXPECT_EQ(lines, QStringList({warning + u"LOAD costs"_s, warning + u"update t set a = 1"_s}));
}
