// Splitter throughput: splits a large generated script (packages with their bodies, triggers,
// data statements, SQL*Plus lines) several times and prints the best rate in MB/s.
// Usage: bench_splitter [megabytes=8] [rounds=5]
#include "liquibase/USqlPlusSplitter.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Generates one unit with %1 replaced by the index. The text mixes semicolons inside q-quotes and
// string literals, slashes inside comments and arithmetic, an apostrophe in a comment, SQL*Plus
// commands and "/" terminator lines.
QString Unit(int AIndex)
{
    const QString n = QString::number(AIndex);
    return QStringLiteral("PROMPT Package PKG_%1\n"
                          "SET DEFINE OFF\n"
                          "-- Rules of area %1; don't call them from triggers.\n"
                          "create or replace package PKG_%1 is\n"
                          "  C_MSG constant varchar2(100) := q'[Area %1 'closed'; try later]';\n"
                          "  function rate(p_id in number) return number;\n"
                          "  procedure close_area(p_id in number);\n"
                          "end PKG_%1;\n"
                          "/\n"
                          "create or replace package body PKG_%1 is\n"
                          "  /* Rate per order: total /\n"
                          "     count; no orders give 0.\n"
                          "  */\n"
                          "  function rate(p_id in number) return number is\n"
                          "    v_total number;\n"
                          "    v_count number;\n"
                          "  begin\n"
                          "    select sum(amount), count(*) into v_total, v_count\n"
                          "      from orders where area_id = p_id;\n"
                          "    return case when v_count = 0 then 0 else v_total /\n"
                          "                                             v_count end;\n"
                          "  end rate;\n"
                          "  procedure close_area(p_id in number) is\n"
                          "  begin\n"
                          "    update areas set status = 'C', -- it's closed now\n"
                          "           note = 'Closed on ' || to_char(sysdate, 'dd/mm/yyyy')\n"
                          "     where id = p_id;\n"
                          "    if sql%rowcount = 0 then\n"
                          "      raise_application_error(-20001, C_MSG);\n"
                          "    end if;\n"
                          "  end close_area;\n"
                          "end PKG_%1;\n"
                          "/\n"
                          "show errors\n"
                          "CREATE OR REPLACE TRIGGER TRG_%1 BEFORE UPDATE ON AREAS FOR EACH ROW\n"
                          "BEGIN\n"
                          "  :NEW.CHANGED_AT := SYSDATE;\n"
                          "END;\n"
                          "/\n"
                          "insert into areas (id, name) values (%1, 'Area %1; \"main\"');\n"
                          "update areas set rate = rate / 2 where id = %1;\n"
                          "EXEC PKG_%1.close_area(%1);\n"
                          "commit;\n\n")
        .arg(n);
}

// Appends units until the size reaches ASize, so the result can overshoot by up to one unit; the
// 4096 spare characters in reserve allow for that overshoot.
QString Script(qsizetype ASize)
{
    QString script;
    script.reserve(ASize + 4096);
    // size counts UTF-16 code units, so asking for 8 MB means 8 * 1024 * 1024 characters or
    // slightly more.
    for (int i = 0; script.size() < ASize; ++i)
        script += Unit(i);
    return script;
}

} // namespace

int main(int argc, char** argv)
{
    // atoi returns 0 for non-numeric text, and both arguments are raised to at least 1.
    const int megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const QString script = Script(qsizetype(megabytes) * 1024 * 1024);
    // The size is measured in UTF-8 bytes; the generated text is ASCII, so this equals the
    // character count and is at least the number of megabytes asked for.
    const double size = double(script.toUtf8().size()) / (1024.0 * 1024.0);

    // -1 marks "no round yet", so the first round's time is always taken as the best.
    qint64 best = -1;
    qsizetype commands = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Every round splits the same script, so the command count from the last round stands for
        // all of them.
        commands = SplitSqlPlus(script).size();
        const qint64 elapsed = timer.nsecsElapsed();
        best = best < 0 ? elapsed : std::min(best, elapsed);
    }
    // The best time is converted from ns to seconds, and the rate is MB over seconds: 8.0 MB in
    // 0.5 s prints 16.0 MB/s.
    const double seconds = double(best) / 1e9;
    std::printf("script: %.1f MB, %lld commands; best of %d rounds: %.3f s, %.1f MB/s\n", size,
        static_cast<long long>(commands), rounds, seconds, size / seconds);
    return 0;
}
