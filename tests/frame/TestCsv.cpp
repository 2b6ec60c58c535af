// The CSV reader and writer, and date texts in Oracle's format notation.
#include "frame/UCsv.h"
#include "frame/UData.h"
#include "frame/UErros.h"
#include "frame/UFormatoData.h"
#include "frame/UTexto.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Feeds ATexto in blocks of ABloco bytes (0: all at once), so that every place a block can end
// is tried.
TLeitorCsv::TFonte Blocos(const QByteArray& ATexto, qsizetype ABloco)
{
    // The position lives in a shared_ptr so the lambda, copied by value into the source, advances
    // one counter across calls. Each call returns the next slice, and an empty array once the text
    // is used up.
    auto posicao = std::make_shared<qsizetype>(0);
    return [=] {
        // ABloco 0 takes the whole text as one block. For example, "a,b" with ABloco 2 yields
        // "a,", then "b", then empty arrays.
        const qsizetype tamanho = ABloco > 0 ? ABloco : ATexto.size();
        const QByteArray bloco = ATexto.mid(*posicao, tamanho);
        *posicao += bloco.size();
        return bloco;
    };
}

// The records of a text, each field written [text] or <null> (an empty bare field), with the
// line it starts on; or the fault as "malformed line:field: reason".
QStringList Registros(const QByteArray& ATexto, qsizetype ABloco = 0)
{
    TLeitorCsv leitor(Blocos(ATexto, ABloco));
    QStringList registros;
    // Reads until Fim or Malformado. A fault becomes the last entry of the list, after the records
    // read before it, so a case can check both what was read and where reading stopped.
    for (;;) {
        const TLeitorCsv::TLeitura leitura = leitor.Proximo();
        if (leitura == TLeitorCsv::TLeitura::Fim)
            return registros;
        if (leitura == TLeitorCsv::TLeitura::Malformado) {
            registros << QStringLiteral("malformed %1:%2: %3")
                             .arg(leitor.LinhaErro())
                             .arg(leitor.CampoErro())
                             .arg(leitor.Motivo());
            return registros;
        }
        QStringList campos;
        // A field shows as <null> only when it is empty and was not quoted. Every other field is
        // prefixed with LinhaCampo, the line it starts on, so a quoted field spanning lines shows
        // its first line.
        for (qsizetype i = 0; i < leitor.Campos(); ++i)
            campos << (leitor.Campo(i).isEmpty() && !leitor.EntreAspas(i)
                    ? QStringLiteral("<null>")
                    : QStringLiteral("%1[%2]").arg(leitor.LinhaCampo(i)).arg(QString::fromUtf8(leitor.Campo(i))));
        registros << campos.join(u' ');
    }
}

// One reader case: a name for the failure message, the input bytes, and the records as Registros
// renders them.
struct TCasoLeitor {
    const char* Nome;
    QByteArray Texto;
    QStringList Esperado;
};

TEST(CsvReader, ReadsWhatClientsWriteWhereverABlockEnds)
{
    const TCasoLeitor casos[] = {
        {"plain, CR LF and a last record without line end", "a,b\r\nc,d\r\ne,f",
            {"1[a] 1[b]", "2[c] 2[d]", "3[e] 3[f]"}},
        {"LF line ends, a lone CR too", "a,b\nc,d\re,f\n", {"1[a] 1[b]", "2[c] 2[d]", "3[e] 3[f]"}},
        {"quoted separators, doubled quotes and line breaks keep their bytes",
            "\"x,y\",\"say \"\"hi\"\"\"\r\n\"one\r\ntwo\nthree\",z\r\n",
            {"1[x,y] 1[say \"hi\"]", "2[one\r\ntwo\nthree] 4[z]"}},
        {"an empty bare field is none, an empty quoted one an empty text", "a,,\"\",\n", {"1[a] <null> 1[] <null>"}},
        {"blank lines between records are skipped, their lines counted", "a\r\n\r\n\nb\r\n\r\n", {"1[a]", "4[b]"}},
        {"semicolons when the first line has no comma", "a;\"b;c\";d\n1;2,5;3\n",
            {"1[a] 1[b;c] 1[d]", "2[1] 2[2,5] 2[3]"}},
        {"tabs likewise", "a\tb\n1\t2\n", {"1[a] 1[b]", "2[1] 2[2]"}},
        {"a comma in the first line wins over semicolons", "a;b,c\n", {"1[a;b] 1[c]"}},
        {"multibyte text is bytes", "ação,\"ñ\"\n", {"1[ação] 1[ñ]"}},
        {"an unclosed quote names the line it opened on", "a,b\n\"open,\nnext\n",
            {"1[a] 1[b]", "malformed 2:0: aspas abertas e não fechadas"}},
        {"a quote inside a bare field", "a,b\"c\n", {"malformed 1:1: aspas dentro de um valor sem aspas"}},
        {"text after the closing quote", "a\n\"b\"c,d\n",
            {"1[a]", "malformed 2:0: texto depois das aspas que fecham o valor"}},
        {"nothing at all", "", {}},
    };
    // Every case is read whole and in blocks of 1, 2, 3 and 5 bytes. This puts a block end inside
    // CR LF, inside a doubled quote and between the bytes of one character, and each way must give
    // the same records.
    for (const TCasoLeitor& caso : casos)
        for (const qsizetype bloco : {0, 1, 2, 3, 5}) {
            EXPECT_EQ(Registros(caso.Texto, bloco), caso.Esperado) << caso.Nome << ", blocks of " << bloco;
        }
}

TEST(CsvWriter, WritesWhatTheReaderReadsBackAndQuotesOnlyWhatNeedsIt)
{
    const QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("t.csv");
    {
        // Nothing stands under arquivo until Commit, as the check before Commit shows.
        TEscritorCsv escritor(arquivo);
        // Each field needs quoting for a different reason, or none. The empty text is written as
        // two quotes so that it reads back apart from Nulo, which writes nothing between
        // separators.
        for (const char* campo : {"plain", "with,comma", "with \"quotes\"", "line\r\nbreak\nand\rcr", ""})
            escritor.Texto(campo);
        escritor.Nulo();
        escritor.FimRegistro();
        escritor.Texto("ação");
        escritor.Nulo();
        escritor.FimRegistro();
        EXPECT_FALSE(QFileInfo::exists(arquivo)) << "visible before Commit";
        escritor.Commit();
    }
    const QByteArray bytes = ReadFileBytes(arquivo);
    // Only fields holding a comma, a quote, a CR or an LF are quoted, with inner quotes doubled.
    // Each record ends in CR LF, and an empty Texto is kept apart from Nulo.
    EXPECT_EQ(bytes,
        "plain,\"with,comma\",\"with \"\"quotes\"\"\",\"line\r\nbreak\nand\rcr\",\"\",\r\n"
        "ação,\r\n");
    EXPECT_EQ(Registros(bytes),
        QStringList(
            {"1[plain] 1[with,comma] 1[with \"quotes\"] 1[line\r\nbreak\nand\rcr] 3[] <null>", "4[ação] <null>"}));
}

TEST(CsvWriter, AFileNeverCommittedLeavesTheEarlierOne)
{
    const QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("t.csv");
    WriteFile(arquivo, "earlier\r\n");
    {
        // The writer is destroyed after many records without Commit. The earlier file must keep
        // its bytes, so nothing was written through its name.
        TEscritorCsv escritor(arquivo);
        for (int i = 0; i < 100000; ++i) {
            escritor.Texto("row");
            escritor.FimRegistro();
        }
    }
    EXPECT_EQ(ReadFileBytes(arquivo), "earlier\r\n");
}

// The clock is fixed so that two-digit RR years resolve against a known year (2026). TearDown
// hands the clock back so later tests see the default.
class DateFormatTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetRelogio([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    }
    void TearDown() override { SetRelogio({}); }
    // Renders a read as ISO date plus time with milliseconds, or "invalid", so one string compares
    // both the value and the failure.
    static QString Le(const QString& AFormato, const QString& ATexto)
    {
        const TDataHora data = TFormatoData(AFormato).Le(ATexto);
        return data.IsValid() ? data.Dia.toString(Qt::ISODate) + u' ' + data.Hora.toString("HH:mm:ss.zzz")
                              : QStringLiteral("invalid");
    }
};

TEST_F(DateFormatTest, ReadsTheFormatsOracleClientsExportIn)
{
    // FF keeps milliseconds and drops further digits: .1234567 reads as .123 and .5 as .500.
    // Surrounding spaces are accepted, and a missing time means midnight. A partial date, text
    // left over or hour 24 are refused. With the clock in 2026, RR 00–49 gives 20xx and 50–99
    // gives 19xx. Four digits pass under RR, three do not. Month names read in either language and
    // any case. 12 AM is hour 0, and HH12 refuses 13.
    const struct {
        const char* Formato;
        const char* Texto;
        const char* Esperado;
    } casos[] = {
        {"YYYY-MM-DD HH24:MI:SS.FF", "2024-02-29 23:59:58", "2024-02-29 23:59:58.000"},
        {"YYYY-MM-DD HH24:MI:SS.FF", " 2024-02-29 23:59:58.1234567 ", "2024-02-29 23:59:58.123"},
        {"YYYY-MM-DD HH24:MI:SS.FF", "2024-02-29 23:59:58.5", "2024-02-29 23:59:58.500"},
        {"YYYY-MM-DD HH24:MI:SS.FF", "2024-02-29", "2024-02-29 00:00:00.000"},
        {"YYYY-MM-DD HH24:MI:SS.FF", "2023-02-29", "invalid"},
        {"YYYY-MM-DD HH24:MI:SS.FF", "2024-02-29 24:00:00", "invalid"},
        {"YYYY-MM-DD HH24:MI:SS.FF", "2024-02", "invalid"},
        {"YYYY-MM-DD HH24:MI:SS.FF", "2024-02-29 10:11:12 x", "invalid"},
        {"YYYY-MM-DD HH24:MI:SS.FF", "29/02/2024", "invalid"},
        {"DD/MM/RR HH24:MI:SS", "01/02/24 13:14:15", "2024-02-01 13:14:15.000"},
        {"DD/MM/RR HH24:MI:SS", "01/02/49", "2049-02-01 00:00:00.000"},
        {"DD/MM/RR HH24:MI:SS", "01/02/50", "1950-02-01 00:00:00.000"},
        {"DD/MM/RR HH24:MI:SS", "01/02/1999 08:00:00", "1999-02-01 08:00:00.000"},
        {"DD/MM/RR HH24:MI:SS", "1/2/124", "invalid"},
        {"DD/MM/YYYY HH24:MI:SS", "31/12/2025 23:00:01", "2025-12-31 23:00:01.000"},
        {"dd/mm/yyyy hh24:mi:ss", "31/12/2025 23:00:01", "2025-12-31 23:00:01.000"},
        {"DD/MM/YYYY HH24:MI:SS", "31-12-2025", "invalid"},
        {"DD-MON-RR", "05-FEB-24", "2024-02-05 00:00:00.000"},
        {"DD-MON-RR", "05-fev-24", "2024-02-05 00:00:00.000"},
        {"DD-MON-RR", "05-DEZ-99", "1999-12-05 00:00:00.000"},
        {"DD-MON-RR", "05-Sep-10", "2010-09-05 00:00:00.000"},
        {"DD-MON-RR", "05-SET-10", "2010-09-05 00:00:00.000"},
        {"DD-MON-RR", "05-XYZ-10", "invalid"},
        {"DD MONTH YYYY", "05 MARÇO    2020", "2020-03-05 00:00:00.000"},
        {"DD MONTH YYYY", "05 march 2020", "2020-03-05 00:00:00.000"},
        {"DD/MM/YY HH:MI:SS AM", "05/06/07 12:30:00 AM", "2007-06-05 00:30:00.000"},
        {"DD/MM/YY HH:MI:SS AM", "05/06/07 12:30:00 p.m.", "2007-06-05 12:30:00.000"},
        {"DD/MM/YY HH12:MI:SS PM", "05/06/07 01:30:00 PM", "2007-06-05 13:30:00.000"},
        {"DD/MM/YY HH12:MI:SS PM", "05/06/07 13:30:00 PM", "invalid"},
        {"YYYY-MM-DD\"T\"HH24:MI:SS", "2020-01-02T03:04:05", "2020-01-02 03:04:05.000"},
    };
    // The format and the text go into the failure message, so a failing row is named.
    for (const auto& caso : casos)
        EXPECT_EQ(Le(caso.Formato, QString::fromUtf8(caso.Texto)), caso.Esperado)
            << caso.Formato << " / " << caso.Texto;
}

TEST_F(DateFormatTest, TwoDigitYearsFollowOraclesRuleInTheSecondHalfOfACentury)
{
    // In 2061, the second half of its century, RR 49 moves up to 2149 while RR 50 stays 2050. YY
    // ignores the rule and takes the current century: 2049.
    SetRelogio([] { return QDateTime(QDate(2061, 1, 1), QTime(0, 0)); });
    EXPECT_EQ(Le("DD/MM/RR", "01/01/49"), "2149-01-01 00:00:00.000");
    EXPECT_EQ(Le("DD/MM/RR", "01/01/50"), "2050-01-01 00:00:00.000");
    EXPECT_EQ(Le("DD/MM/YY", "01/01/49"), "2049-01-01 00:00:00.000");
}

TEST_F(DateFormatTest, AFormatItDoesNotUnderstandIsAClearError)
{
    // An unknown token, a format without a year or without a day, and an unclosed quoted literal
    // each throw when the format is built, not when a date is read.
    for (const char* formato : {"DD/MM/RR XX", "DD/MM", "MM/YYYY", "DD/MM/YYYY \"open"})
        EXPECT_THROW(TFormatoData {formato}, EBrimlowError) << formato;
}

} // namespace
