#include "liquibase/USqlPlusSplitter.h"

#include "frame/UConsole.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// Where the lexer stands at a given point: in plain code or inside something that may span lines.
enum class TLexState { Code, BlockComment, Quote, AltQuote, QuotedName };

// How the pending command ends, as far as its first words tell.
enum class TBody {
    Undecided,  // first words seen so far fit both a statement and a block
    Statement,  // SQL: ends at ";" or "/"
    Block,      // PL/SQL: ends at "/" only
    QueryBlock, // WITH FUNCTION query: ends at "/" only, final ";" dropped
    Java,       // Java source: ends at the first "/" line, not lexed
};

struct TSqlPlusWord {
    QLatin1StringView Name;
    qsizetype Shortest; // the shortest abbreviation SQL*Plus accepts
};

constexpr TSqlPlusWord CSqlPlusWords[] = {
    {QLatin1StringView("ACCEPT"), 3},
    {QLatin1StringView("APPEND"), 1},
    {QLatin1StringView("ARCHIVE"), 7},
    {QLatin1StringView("ATTRIBUTE"), 4},
    {QLatin1StringView("BREAK"), 3},
    {QLatin1StringView("BTITLE"), 3},
    {QLatin1StringView("CHANGE"), 1},
    {QLatin1StringView("CLEAR"), 2},
    {QLatin1StringView("COLUMN"), 3},
    {QLatin1StringView("COMPUTE"), 4},
    {QLatin1StringView("CONNECT"), 4},
    {QLatin1StringView("COPY"), 4},
    {QLatin1StringView("DEFINE"), 3},
    {QLatin1StringView("DEL"), 3},
    {QLatin1StringView("DESCRIBE"), 4},
    {QLatin1StringView("DISCONNECT"), 4},
    {QLatin1StringView("EDIT"), 2},
    {QLatin1StringView("EXIT"), 4},
    {QLatin1StringView("GET"), 3},
    {QLatin1StringView("HELP"), 4},
    {QLatin1StringView("HISTORY"), 4},
    {QLatin1StringView("HOST"), 2},
    {QLatin1StringView("INPUT"), 1},
    {QLatin1StringView("LIST"), 1},
    {QLatin1StringView("PASSWORD"), 5},
    {QLatin1StringView("PAUSE"), 3},
    {QLatin1StringView("PRINT"), 3},
    {QLatin1StringView("PROMPT"), 3},
    {QLatin1StringView("QUIT"), 4},
    {QLatin1StringView("RECOVER"), 7},
    {QLatin1StringView("REPFOOTER"), 4},
    {QLatin1StringView("REPHEADER"), 4},
    {QLatin1StringView("SAVE"), 3},
    {QLatin1StringView("SET"), 3},
    {QLatin1StringView("SHOW"), 3},
    {QLatin1StringView("SHUTDOWN"), 8},
    {QLatin1StringView("SPOOL"), 3},
    {QLatin1StringView("START"), 3},
    {QLatin1StringView("STARTUP"), 7},
    {QLatin1StringView("STORE"), 5},
    {QLatin1StringView("TIMING"), 4},
    {QLatin1StringView("TTITLE"), 3},
    {QLatin1StringView("UNDEFINE"), 5},
    {QLatin1StringView("VARIABLE"), 3},
    {QLatin1StringView("WHENEVER"), 8},
    {QLatin1StringView("XQUERY"), 6},
};
constexpr TSqlPlusWord CExecute {QLatin1StringView("EXECUTE"), 4};
constexpr TSqlPlusWord CRemark {QLatin1StringView("REMARK"), 3};
constexpr TSqlPlusWord CRun {QLatin1StringView("RUN"), 1};

bool Abbreviates(QStringView AWord, const TSqlPlusWord& ACommand)
{
    if (AWord.size() < ACommand.Shortest || AWord.size() > ACommand.Name.size())
        return false;
    // The first letters first, most words being no command at all; every command's name
    // starts with an ASCII capital.
    const char16_t primeira = AWord.front().unicode();
    if (primeira < 0x80 ? (primeira & ~0x20) != ACommand.Name.front().unicode()
                        : AWord.front().toCaseFolded() != QChar(ACommand.Name.front()).toCaseFolded())
        return false;
    return ACommand.Name.startsWith(AWord, Qt::CaseInsensitive);
}

bool IsWordChar(QChar AChar)
{
    return AChar.isLetterOrNumber() || AChar == u'_' || AChar == u'$' || AChar == u'#';
}

qsizetype WordEnd(QStringView ALine, qsizetype AFrom)
{
    while (AFrom < ALine.size() && IsWordChar(ALine[AFrom]))
        ++AFrom;
    return AFrom;
}

qsizetype SkipSpaces(QStringView ALine, qsizetype AFrom)
{
    while (AFrom < ALine.size() && ALine[AFrom].isSpace())
        ++AFrom;
    return AFrom;
}

QStringView FirstWord(QStringView AText)
{
    const qsizetype start = SkipSpaces(AText, 0);
    return AText.mid(start, WordEnd(AText, start) - start);
}

QString TrimmedEnd(QString AText)
{
    qsizetype size = AText.size();
    while (size > 0 && AText[size - 1].isSpace())
        --size;
    AText.truncate(size);
    return AText;
}

// A SQL*Plus line that ends in a lone "-" continues on the next line; "--" ends a rule of dashes.
bool Continues(QStringView ALine)
{
    const QStringView line = ALine.trimmed();
    return line.endsWith(u'-') && !line.endsWith(u"--");
}

QChar AltQuoteCloser(QChar AOpener)
{
    switch (AOpener.unicode()) {
    case u'[': return u']';
    case u'{': return u'}';
    case u'(': return u')';
    case u'<': return u'>';
    default: return AOpener;
    }
}

TBody ClassifyCreate(const QStringList& AWords)
{
    static const QStringList modifiers {QStringLiteral("OR"), QStringLiteral("REPLACE"), QStringLiteral("EDITIONABLE"),
        QStringLiteral("NONEDITIONABLE"), QStringLiteral("AND"), QStringLiteral("RESOLVE"), QStringLiteral("COMPILE"),
        QStringLiteral("NOFORCE")};
    static const QStringList units {QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE"), QStringLiteral("PACKAGE"),
        QStringLiteral("TRIGGER"), QStringLiteral("TYPE"), QStringLiteral("LIBRARY")};
    for (qsizetype i = 1; i < AWords.size(); ++i) {
        if (modifiers.contains(AWords[i]))
            continue;
        if (AWords[i] == u"JAVA")
            return TBody::Java;
        return units.contains(AWords[i]) ? TBody::Block : TBody::Statement;
    }
    return TBody::Undecided;
}

// WITH FUNCTION f ... declares PL/SQL inside a query; WITH function AS (...) names a subquery.
TBody ClassifyWith(const QStringList& AWords)
{
    if (AWords.size() < 2)
        return TBody::Undecided;
    if (AWords[1] != u"FUNCTION" && AWords[1] != u"PROCEDURE")
        return TBody::Statement;
    if (AWords.size() < 3)
        return TBody::Undecided;
    return AWords[2] == u"AS" ? TBody::Statement : TBody::QueryBlock;
}

TBody Classify(const QStringList& AWords)
{
    const QString& first = AWords.first();
    if (first == u"DECLARE" || first == u"BEGIN")
        return TBody::Block;
    if (first == u"CREATE")
        return ClassifyCreate(AWords);
    if (first == u"WITH")
        return ClassifyWith(AWords);
    return TBody::Statement;
}

class TSqlPlusSplitter {
public:
    TSqlPlusScript Split(QStringView AScript);

private:
    void Line(QStringView ALine);
    void Begin(QStringView ALine, qsizetype AFrom);
    bool SqlPlusLine(QStringView AText);
    void Continue(QStringView ALine);
    void Scan(QStringView ALine, qsizetype AFrom);
    qsizetype SkipComments(QStringView ALine, qsizetype AFrom);
    qsizetype SkipOpenToken(QStringView ALine, qsizetype AFrom);
    void NoteWord(QStringView AWord);
    void Append(QStringView ASegment);
    std::optional<TSqlPlusCommand> Take();
    void Finish();
    // Finish for a command that its terminator did not end.
    void FinishUnterminated();
    void StartSqlPlus(QStringView AText, bool AExecute, bool ACanContinue);
    void ContinueSqlPlus(QStringView ALine);
    void FinishSqlPlus();
    void RunHeld();
    void DropHeld();

    QList<TSqlPlusCommand> FCommands;
    QStringList FDropped;
    QList<TSqlPlusCommand> FUnterminated;
    TLexState FState = TLexState::Code;
    QString FAltQuoteEnd;
    // The pending SQL or PL/SQL command.
    bool FPending = false;
    TBody FBody = TBody::Undecided;
    QString FText;
    qsizetype FLines = 0;
    QStringList FWords;
    QChar FLast;
    // A command ended by "." or by a blank line and waiting for "/" or RUN.
    std::optional<TSqlPlusCommand> FHeld;
    bool FHeldAtBlankLine = false;
    // The pending SQL*Plus command while its lines end in "-".
    bool FSqlPlusContinued = false;
    bool FExecute = false;
    QStringList FSqlPlusLines;
};

TSqlPlusScript TSqlPlusSplitter::Split(QStringView AScript)
{
    if (AScript.startsWith(QChar(0xFEFF)))
        AScript = AScript.mid(1);
    // The line breaks are found by searching for each kind: a script is mostly long lines.
    qsizetype start = 0;
    const qsizetype size = AScript.size();
    qsizetype cr = AScript.indexOf(u'\r');
    qsizetype lf = AScript.indexOf(u'\n');
    while (cr >= 0 || lf >= 0) {
        const qsizetype i = cr < 0 ? lf : lf < 0 ? cr : qMin(cr, lf);
        Line(AScript.sliced(start, i - start));
        start = i + (i == cr && i + 1 == lf ? 2 : 1);
        if (cr >= 0 && cr < start)
            cr = AScript.indexOf(u'\r', start);
        if (lf >= 0 && lf < start)
            lf = AScript.indexOf(u'\n', start);
    }
    if (start < size)
        Line(AScript.sliced(start));
    if (FSqlPlusContinued)
        FinishSqlPlus();
    const TSqlPlusOpen open = FState == TLexState::Code ? TSqlPlusOpen::Nothing
        : FState == TLexState::BlockComment             ? TSqlPlusOpen::Comment
        : FState == TLexState::QuotedName               ? TSqlPlusOpen::QuotedName
                                                        : TSqlPlusOpen::Quote;
    if (FPending)
        FinishUnterminated();
    // A statement whose entry only blank lines or comments follow is the script's last one,
    // unterminated: it runs like any other last statement.
    if (FHeldAtBlankLine) {
        FUnterminated << *FHeld;
        RunHeld();
    }
    return {FCommands, FDropped, FUnterminated, open};
}

void TSqlPlusSplitter::Line(QStringView ALine)
{
    if (FSqlPlusContinued)
        ContinueSqlPlus(ALine);
    else if (FPending)
        Continue(ALine);
    else
        Begin(ALine, 0);
}

// Between commands: a SQL*Plus line, a terminator, comments, or the first line of a command.
void TSqlPlusSplitter::Begin(QStringView ALine, qsizetype AFrom)
{
    if (FState == TLexState::Code && SqlPlusLine(ALine.mid(SkipSpaces(ALine, AFrom))))
        return;
    const qsizetype start = SkipComments(ALine, AFrom);
    if (start == ALine.size())
        return;
    DropHeld();
    FPending = true;
    FText.clear();
    FLines = 0;
    FWords.clear();
    FLast = QChar();
    FBody = ALine.mid(start).startsWith(u"<<") ? TBody::Block : TBody::Undecided;
    Scan(ALine, start);
}

// Handles AText (the line from its first non-blank on) when it is a terminator or a SQL*Plus command.
bool TSqlPlusSplitter::SqlPlusLine(QStringView AText)
{
    const QStringView line = AText.trimmed();
    if (line.isEmpty())
        return false;
    if (line == u"/") {
        RunHeld();
        return true;
    }
    if (line == u".") {
        DropHeld();
        return true;
    }
    if (QStringView(u"@!$?").contains(line.front())) {
        StartSqlPlus(AText, false, true);
        return true;
    }
    const QStringView word = FirstWord(line);
    if (word.isEmpty())
        return false;
    if (Abbreviates(word, CRun) && word.size() == line.size() && FHeld) {
        RunHeld();
        return true;
    }
    if (Abbreviates(word, CExecute)) {
        StartSqlPlus(AText, true, true);
        return true;
    }
    if (Abbreviates(word, CRemark) || Abbreviates(word, CRun)) {
        StartSqlPlus(AText, false, !Abbreviates(word, CRemark));
        return true;
    }
    const auto isCommand = [word](const TSqlPlusWord& ACommand) { return Abbreviates(word, ACommand); };
    if (std::none_of(std::begin(CSqlPlusWords), std::end(CSqlPlusWords), isCommand))
        return false;
    if (word.compare(u"SET", Qt::CaseInsensitive) == 0) {
        const QString next = FirstWord(line.mid(word.size())).toString().toUpper();
        if (next == u"TRANSACTION" || next == u"ROLE" || next == u"CONSTRAINT" || next == u"CONSTRAINTS")
            return false;
    }
    StartSqlPlus(AText, false, true);
    return true;
}

void TSqlPlusSplitter::StartSqlPlus(QStringView AText, bool AExecute, bool ACanContinue)
{
    DropHeld();
    FExecute = AExecute;
    FSqlPlusLines = {AText.toString()};
    FSqlPlusContinued = ACanContinue && Continues(AText);
    if (!FSqlPlusContinued)
        FinishSqlPlus();
}

void TSqlPlusSplitter::ContinueSqlPlus(QStringView ALine)
{
    FSqlPlusLines << ALine.toString();
    FSqlPlusContinued = Continues(ALine);
    if (!FSqlPlusContinued)
        FinishSqlPlus();
}

void TSqlPlusSplitter::FinishSqlPlus()
{
    FSqlPlusContinued = false;
    const QString text = TrimmedEnd(FSqlPlusLines.join(u'\n'));
    if (!FExecute) {
        FCommands << TSqlPlusCommand {text, TSqlPlusCommandKind::SqlPlus};
        return;
    }
    // The call, without the EXEC word, the continuation hyphens and a final ";".
    QStringList lines = FSqlPlusLines;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        lines[i] = TrimmedEnd(TrimmedEnd(lines[i]).chopped(1));
    QString call = lines.join(u'\n');
    call = call.mid(WordEnd(call, SkipSpaces(call, 0))).trimmed();
    while (call.endsWith(u';'))
        call = TrimmedEnd(call.chopped(1));
    if (call.isEmpty()) {
        FCommands << TSqlPlusCommand {text, TSqlPlusCommandKind::SqlPlus};
        return;
    }
    // A comment closing the call would swallow the END: it then goes on a line of its own.
    const bool closingComment = QStringView(call).mid(call.lastIndexOf(u'\n') + 1).contains(u"--");
    const QString block = QStringLiteral("BEGIN %1;%2END;").arg(call, closingComment ? u"\n" : u" ");
    FCommands << TSqlPlusCommand {block, TSqlPlusCommandKind::PlSql};
}

// A further line of the pending command: its terminator, or more of its text.
void TSqlPlusSplitter::Continue(QStringView ALine)
{
    const QStringView line = ALine.trimmed();
    if (FBody == TBody::Java || FState == TLexState::Code) {
        if (line == u"/") {
            Finish();
            return;
        }
        if (line == u".") {
            FHeld = Take();
            FHeldAtBlankLine = false;
            return;
        }
    }
    // SQL*Plus's default: a blank line ends the entry of a SQL statement (not of a PL/SQL
    // block) without running it. Inside a quote or a comment the line is text.
    if (line.isEmpty() && FState == TLexState::Code && (FBody == TBody::Undecided || FBody == TBody::Statement)) {
        FHeld = Take();
        FHeldAtBlankLine = FHeld.has_value();
        return;
    }
    if (FBody == TBody::Java) {
        Append(ALine);
        return;
    }
    if (FBody == TBody::Block && FState == TLexState::Code && FLast == u';'
        && FirstWord(ALine).compare(u"CREATE", Qt::CaseInsensitive) == 0) {
        FinishUnterminated();
        Begin(ALine, 0);
        return;
    }
    Scan(ALine, 0);
}

// Lexes the pending command's text on ALine from AFrom, ending the command at a ";" of a statement.
void TSqlPlusSplitter::Scan(QStringView ALine, qsizetype AFrom)
{
    const qsizetype size = ALine.size();
    qsizetype i = SkipOpenToken(ALine, AFrom);
    while (i < size) {
        const QChar c = ALine[i];
        const QChar next = i + 1 < size ? ALine[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && next == u'-')
            break;
        if (c == u'/' && next == u'*') {
            FState = TLexState::BlockComment;
            i = SkipOpenToken(ALine, i + 2);
            continue;
        }
        FLast = c;
        if (c == u';' && (FBody == TBody::Undecided || FBody == TBody::Statement)) {
            Append(ALine.mid(AFrom, i - AFrom));
            Finish();
            Begin(ALine, i + 1);
            return;
        }
        const bool national = (c == u'n' || c == u'N') && (next == u'q' || next == u'Q');
        const qsizetype q = national ? i + 1 : i;
        if ((ALine[q] == u'q' || ALine[q] == u'Q') && q + 2 < size && ALine[q + 1] == u'\''
            && !ALine[q + 2].isSpace()) {
            FAltQuoteEnd = QString(AltQuoteCloser(ALine[q + 2])) + u'\'';
            FState = TLexState::AltQuote;
            i = SkipOpenToken(ALine, q + 3);
            continue;
        }
        if (c == u'\'' || c == u'"') {
            if (FBody == TBody::Undecided && c == u'"')
                NoteWord(u"\"");
            FState = c == u'\'' ? TLexState::Quote : TLexState::QuotedName;
            i = SkipOpenToken(ALine, i + 1);
            continue;
        }
        if (!IsWordChar(c)) {
            if (FBody == TBody::Undecided)
                FBody = TBody::Statement;
            ++i;
            continue;
        }
        const qsizetype end = WordEnd(ALine, i);
        if (FBody == TBody::Undecided && c.isLetter()) {
            NoteWord(ALine.mid(i, end - i));
            if (FBody == TBody::Java) {
                Append(ALine.mid(AFrom));
                return;
            }
        }
        i = end;
    }
    Append(ALine.mid(AFrom));
}

// Steps over the rest of an open comment, quote or quoted name; returns where code resumes.
qsizetype TSqlPlusSplitter::SkipOpenToken(QStringView ALine, qsizetype AFrom)
{
    qsizetype end = -1;
    switch (FState) {
    case TLexState::Code: return AFrom;
    case TLexState::BlockComment:
        end = ALine.indexOf(u"*/", AFrom);
        end = end < 0 ? end : end + 2;
        break;
    case TLexState::Quote:
        end = ALine.indexOf(u'\'', AFrom);
        end = end < 0 ? end : end + 1;
        break;
    case TLexState::QuotedName:
        end = ALine.indexOf(u'"', AFrom);
        end = end < 0 ? end : end + 1;
        break;
    case TLexState::AltQuote:
        end = ALine.indexOf(FAltQuoteEnd, AFrom);
        end = end < 0 ? end : end + 2;
        break;
    }
    if (end < 0)
        return ALine.size();
    FState = TLexState::Code;
    return end;
}

// Steps over blanks and comments between commands; returns where the next command starts.
qsizetype TSqlPlusSplitter::SkipComments(QStringView ALine, qsizetype AFrom)
{
    qsizetype i = SkipOpenToken(ALine, AFrom);
    while (i < ALine.size()) {
        i = SkipSpaces(ALine, i);
        if (ALine.mid(i).startsWith(u"--"))
            return ALine.size();
        if (!ALine.mid(i).startsWith(u"/*"))
            return i;
        FState = TLexState::BlockComment;
        i = SkipOpenToken(ALine, i + 2);
    }
    return ALine.size();
}

void TSqlPlusSplitter::NoteWord(QStringView AWord)
{
    FWords << AWord.toString().toUpper();
    FBody = Classify(FWords);
}

void TSqlPlusSplitter::Append(QStringView ASegment)
{
    if (FLines++ > 0)
        FText += u'\n';
    FText += ASegment;
}

// The pending command as it stands, if it holds any text; nothing is pending afterwards.
std::optional<TSqlPlusCommand> TSqlPlusSplitter::Take()
{
    FPending = false;
    QString text = TrimmedEnd(std::move(FText));
    FText.clear();
    if (FBody == TBody::QueryBlock && text.endsWith(u';'))
        text = TrimmedEnd(text.chopped(1));
    if (text.isEmpty())
        return std::nullopt;
    const bool block = FBody == TBody::Block || FBody == TBody::Java;
    return TSqlPlusCommand {text, block ? TSqlPlusCommandKind::PlSql : TSqlPlusCommandKind::Sql};
}

// "/" or RUN: the command waiting in the buffer runs.
void TSqlPlusSplitter::RunHeld()
{
    if (FHeld)
        FCommands << std::move(*FHeld);
    FHeld.reset();
    FHeldAtBlankLine = false;
}

// Anything but "/" or RUN after a command whose entry has ended: it never runs. One ended by a
// blank line is noted, since its author most likely forgot the terminator.
void TSqlPlusSplitter::DropHeld()
{
    if (FHeld && FHeldAtBlankLine)
        FDropped << FHeld->Text;
    FHeld.reset();
    FHeldAtBlankLine = false;
}

void TSqlPlusSplitter::Finish()
{
    if (auto command = Take())
        FCommands << std::move(*command);
}

void TSqlPlusSplitter::FinishUnterminated()
{
    if (auto command = Take()) {
        FUnterminated << *command;
        FCommands << std::move(*command);
    }
}

} // namespace

TSqlPlusScript ReadSqlPlusScript(const QString& AScript)
{
    return TSqlPlusSplitter().Split(AScript);
}

QList<TSqlPlusCommand> SplitSqlPlus(const QString& AScript)
{
    return ReadSqlPlusScript(AScript).Commands;
}

void WarnDroppedText(const QString& AId, const QString& AFileName, const QStringList& ADropped)
{
    for (const QString& dropped : ADropped)
        WriteConsole(QStringLiteral("Aviso: no script %1 (%2), o comando sem terminador antes de uma linha em branco "
                                    "não foi gravado, pois o SQL*Plus não o executa: %3")
                         .arg(AId, AFileName, dropped.section(u'\n', 0, 0)),
            true);
}

bool HasDatabaseCommand(const QList<TSqlPlusCommand>& ACommands)
{
    return std::any_of(ACommands.cbegin(), ACommands.cend(),
        [](const TSqlPlusCommand& ACommand) { return ACommand.Kind != TSqlPlusCommandKind::SqlPlus; });
}
