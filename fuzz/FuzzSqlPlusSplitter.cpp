// libFuzzer target for the SQL*Plus splitter: any text must split without a fault, and the
// split must not depend on the line ends or on a byte-order mark.
#include "liquibase/USqlPlusSplitter.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A command or dropped text starts at its first word and ends at its last.
bool Trimmed(const QString& AText)
{
    return !AText.isEmpty() && !AText.back().isSpace() && !AText.front().isSpace();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    if (text.contains(u'\r') || text.startsWith(QChar(0xFEFF)))
        return 0;
    const TSqlPlusScript script = ReadSqlPlusScript(text);
    for (const TSqlPlusCommand& command : script.Commands) {
        if (!Trimmed(command.Text))
            std::abort();
    }
    for (const QString& dropped : script.Dropped) {
        if (!Trimmed(dropped))
            std::abort();
    }
    QString windows = text;
    windows.replace(u'\n', QStringLiteral("\r\n"));
    if (ReadSqlPlusScript(QChar(0xFEFF) + windows) != script)
        std::abort();
    return 0;
}
