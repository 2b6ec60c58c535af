// libFuzzer target for the SQL*Plus splitter: any text must split without a fault, and the
// split must not depend on the line ends or on a byte-order mark.
#include "liquibase/USqlPlusSplitter.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const QString script = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    if (script.contains(u'\r') || script.startsWith(QChar(0xFEFF)))
        return 0;
    const QList<TSqlPlusCommand> commands = SplitSqlPlus(script);
    for (const TSqlPlusCommand& command : commands) {
        if (command.Text.isEmpty() || command.Text.back().isSpace() || command.Text.front().isSpace())
            std::abort();
    }
    QString windows = script;
    windows.replace(u'\n', QStringLiteral("\r\n"));
    if (SplitSqlPlus(QChar(0xFEFF) + windows) != commands)
        std::abort();
    return 0;
}
