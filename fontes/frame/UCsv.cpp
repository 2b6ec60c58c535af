/*
 * Reads and writes CSV in blocks. TLeitorCsv pulls byte blocks from a source callable and picks
 * the separator from the first line on the first Proximo. Each call then parses one record into
 * FRegistro, with FCampos holding each field's start, size, quoting and starting line.
 * TEscritorCsv builds records in a buffer, quoting fields only where needed, flushes at record
 * ends once the buffer reaches C_BUFFER_TEXTO, and Commit writes the rest.
 */
#include "frame/UCsv.h"

#include "frame/UTexto.h"

#include <algorithm>
#include <cstring>

TLeitorCsv::TLeitorCsv(TFonte AFonte)
    : FFonte(std::move(AFonte))
{
}

bool TLeitorCsv::Garante()
{
    // An empty block from the source marks the end for good: FFim stays set, and later calls
    // return false without asking the source again.
    while (FPos >= FBloco.size()) {
        if (FFim)
            return false;
        FBloco = FFonte();
        FPos = 0;
        FFim = FBloco.isEmpty();
    }
    return true;
}

void TLeitorCsv::DefineSeparador()
{
    // A comma is the default, and it stays when the source is empty.
    FSeparador = ',';
    if (!Garante())
        return;
    bool aspas = false;
    bool pontoEVirgula = false;
    bool tab = false;
    // The first line may go on past the block: the next ones are joined to it.
    for (qsizetype i = FPos;; ++i) {
        if (i == FBloco.size()) {
            const QByteArray mais = FFonte();
            if (mais.isEmpty())
                break;
            // More data is appended to FBloco, not put in its place, so the scanned bytes stay
            // there for parsing and FPos still points at them.
            FBloco += mais;
        }
        const char c = FBloco[i];
        if (c == '"')
            aspas = !aspas;
        if (aspas)
            continue;
        if (c == ',')
            return;
        if (c == '\n' || c == '\r')
            break;
        pontoEVirgula |= c == ';';
        tab |= c == '\t';
    }
    FSeparador = pontoEVirgula ? ';' : tab ? '\t' : ',';
}

bool TLeitorCsv::Falha(const QString& AMotivo, qint64 ALinha)
{
    FMotivo = AMotivo;
    FLinhaErro = ALinha;
    // The failing field's index is the count of fields already completed, so it is zero-based.
    FCampoErro = FCampos.size();
    return false;
}

bool TLeitorCsv::LeSemAspas()
{
    while (Garante()) {
        const char* const inicio = FBloco.constData() + FPos;
        const char* const fim = FBloco.constData() + FBloco.size();
        const char* p = inicio;
        // The scan stops at a separator, a line end, a quote or the block's end. At the block's
        // end the bytes seen are kept and the next block is read, so an unquoted field may span
        // blocks.
        while (p < fim && *p != FSeparador && *p != '\n' && *p != '\r' && *p != '"')
            ++p;
        FRegistro.append(inicio, p - inicio);
        FPos += p - inicio;
        if (p == fim)
            continue;
        // A quote inside an unquoted field, as in a"b, makes the record malformed.
        if (*p == '"')
            return Falha(QStringLiteral("aspas dentro de um valor sem aspas"), FLinha);
        return true;
    }
    // The end of the data ends the field normally.
    return true;
}

bool TLeitorCsv::LeEntreAspas(const TCampo& ACampo)
{
    for (;;) {
        if (!Garante())
            return Falha(QStringLiteral("aspas abertas e não fechadas"), ACampo.Linha);
        const char* const inicio = FBloco.constData() + FPos;
        const char* const fim = FBloco.constData() + FBloco.size();
        const auto* aspas = static_cast<const char*>(std::memchr(inicio, '"', fim - inicio));
        const char* const ate = aspas ? aspas : fim;
        FRegistro.append(inicio, ate - inicio);
        // Newlines inside quoted text advance FLinha so later records and errors report their true
        // lines. An unclosed quote reports ACampo.Linha, the line where the field opened.
        FLinha += std::count(inicio, ate, '\n');
        FPos += ate - inicio;
        if (!aspas)
            continue;
        ++FPos;
        // A doubled quote stands for one; any other byte ends the field.
        if (Garante() && FBloco[FPos] == '"') {
            FRegistro.append('"');
            ++FPos;
            continue;
        }
        // A closing quote at the end of the data ends the record's last field.
        if (!Garante())
            return true;
        const char c = FBloco[FPos];
        // Only a separator or a line end may follow a closing quote, so "ab"c fails. The byte is
        // left unread for Proximo to consume.
        if (c != FSeparador && c != '\n' && c != '\r')
            return Falha(QStringLiteral("texto depois das aspas que fecham o valor"), FLinha);
        return true;
    }
}

TLeitorCsv::TLeitura TLeitorCsv::Proximo()
{
    FRegistro.resize(0);
    FCampos.clear();
    if (!FSeparador)
        DefineSeparador();
    // Skips blank lines, ended by \n, \r or \r\n, counting each one. Returns Fim when only line
    // ends remain.
    for (;; ++FLinha) {
        if (!Garante())
            return TLeitura::Fim;
        const char c = FBloco[FPos];
        if (c != '\n' && c != '\r')
            break;
        ++FPos;
        if (c == '\r' && Garante() && FBloco[FPos] == '\n')
            ++FPos;
    }
    // The record's starting line is kept apart from FLinha, which quoted fields may move on.
    FLinhaRegistro = FLinha;
    for (;;) {
        // Inicio is an offset into FRegistro, which holds the record's fields back to back with no
        // separators; Tamanho is filled in after the field is read.
        TCampo campo {FRegistro.size(), 0, false, FLinha};
        campo.Aspas = Garante() && FBloco[FPos] == '"';
        if (campo.Aspas)
            ++FPos;
        if (!(campo.Aspas ? LeEntreAspas(campo) : LeSemAspas()))
            return TLeitura::Malformado;
        campo.Tamanho = FRegistro.size() - campo.Inicio;
        FCampos.append(campo);
        // Data that ends without a line end still yields its last record.
        if (!Garante())
            return TLeitura::Registro;
        // Only a separator or a line end can follow a field here. After a trailing separator, as
        // in "a," at the end of the data, the loop reads an empty second field, so the record has
        // two fields.
        const char c = FBloco[FPos++];
        if (c == FSeparador)
            continue;
        if (c == '\r' && Garante() && FBloco[FPos] == '\n')
            ++FPos;
        ++FLinha;
        return TLeitura::Registro;
    }
}

// ---------------------------------------------------------------------------------------

TEscritorCsv::TEscritorCsv(const QString& AFileName)
    : FArquivo(std::make_unique<TArquivoNovo>(AFileName))
{
    // An extra quarter is reserved because the buffer is only flushed at a record end, after it
    // may have grown past C_BUFFER_TEXTO.
    FBuffer.reserve(C_BUFFER_TEXTO + C_BUFFER_TEXTO / 4);
}

TEscritorCsv::~TEscritorCsv() = default;

void TEscritorCsv::Separa()
{
    // A comma goes before every field except a record's first. Nulo writes only this comma, so a
    // null is an empty unquoted field, while an empty text is written as "".
    if (!FPrimeiro)
        FBuffer += ',';
    FPrimeiro = false;
}

void TEscritorCsv::Descarrega()
{
    // A failed write (a full disk) is reported at once with its reason; the buffer keeps its
    // room for the next records.
    if (!FArquivo->Write(FBuffer))
        FArquivo->Commit();
    FBuffer.resize(0);
}

void TEscritorCsv::Texto(QByteArrayView AUtf8)
{
    Separa();
    // Quoting is needed for empty text and for any comma, quote, CR or LF, so an empty text stays
    // apart from a null.
    const bool aspas = AUtf8.isEmpty() || std::any_of(AUtf8.begin(), AUtf8.end(), [](char c) {
        return c == ',' || c == '"' || c == '\n' || c == '\r';
    });
    if (!aspas) {
        FBuffer.append(AUtf8);
        return;
    }
    FBuffer += '"';
    // Each quote is copied and then written a second time, doubling it: a"b becomes "a""b".
    for (qsizetype de = 0; de < AUtf8.size();) {
        const qsizetype q = AUtf8.indexOf('"', de);
        const qsizetype ate = q < 0 ? AUtf8.size() : q + 1;
        FBuffer.append(AUtf8.sliced(de, ate - de));
        if (q >= 0)
            FBuffer += '"';
        de = ate;
    }
    FBuffer += '"';
}

void TEscritorCsv::Nulo()
{
    Separa();
}

void TEscritorCsv::FimRegistro()
{
    FBuffer += "\r\n";
    FPrimeiro = true;
    // The buffer is flushed only at a record end, so each write to the file carries whole records.
    if (FBuffer.size() >= C_BUFFER_TEXTO)
        Descarrega();
}

void TEscritorCsv::Commit()
{
    // Records still below the flush threshold reach the file only through this last Descarrega,
    // before the file is committed.
    Descarrega();
    FArquivo->Commit();
}
