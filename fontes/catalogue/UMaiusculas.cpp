#include "catalogue/UMaiusculas.h"

#include <QChar>

#include <cstdint>
#include <cstring>

#include <sqlite3.h>

namespace {

// Length of the UTF-8 sequence starting at AText[0] and its code point; 0 when the bytes are
// not a valid sequence.
int DecodificaUtf8(const unsigned char* AText, size_t ARestante, char32_t& ACodigo)
{
    const unsigned char c = AText[0];
    int tamanho = 0;
    if ((c & 0xE0) == 0xC0) {
        tamanho = 2;
        ACodigo = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        tamanho = 3;
        ACodigo = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        tamanho = 4;
        ACodigo = c & 0x07;
    } else
        return 0;
    if (size_t(tamanho) > ARestante)
        return 0;
    for (int i = 1; i < tamanho; ++i) {
        if ((AText[i] & 0xC0) != 0x80)
            return 0;
        ACodigo = (ACodigo << 6) | (AText[i] & 0x3F);
    }
    return tamanho;
}

// Writes the code point at ASaida and returns the position after it.
char* CodificaUtf8(char32_t ACodigo, char* ASaida)
{
    if (ACodigo < 0x80) {
        *ASaida++ = char(ACodigo);
    } else if (ACodigo < 0x800) {
        *ASaida++ = char(0xC0 | (ACodigo >> 6));
        *ASaida++ = char(0x80 | (ACodigo & 0x3F));
    } else if (ACodigo < 0x10000) {
        *ASaida++ = char(0xE0 | (ACodigo >> 12));
        *ASaida++ = char(0x80 | ((ACodigo >> 6) & 0x3F));
        *ASaida++ = char(0x80 | (ACodigo & 0x3F));
    } else {
        *ASaida++ = char(0xF0 | (ACodigo >> 18));
        *ASaida++ = char(0x80 | ((ACodigo >> 12) & 0x3F));
        *ASaida++ = char(0x80 | ((ACodigo >> 6) & 0x3F));
        *ASaida++ = char(0x80 | (ACodigo & 0x3F));
    }
    return ASaida;
}

// Eight ASCII bytes in upper case at once: each byte from 'a' to 'z' loses its 0x20 bit.
uint64_t MaiusculasAscii8(uint64_t ABytes)
{
    constexpr uint64_t uns = 0x0101010101010101ULL;
    const uint64_t apartirDoA = ABytes + (0x80 - 'a') * uns;
    const uint64_t depoisDoZ = ABytes + (0x80 - 'z' - 1) * uns;
    const uint64_t minusculas = apartirDoA & ~depoisDoZ & (0x80 * uns);
    return ABytes ^ (minusculas >> 2);
}

// Upper case of ATexto (ATamanho bytes) written at ASaida, which holds at least half as much
// again: a simple upper-case mapping never takes more than three bytes for two. Returns the
// length written.
size_t EscreveMaiusculas(const unsigned char* ATexto, size_t ATamanho, char* ASaida)
{
    char* saida = ASaida;
    size_t i = 0;
    while (i < ATamanho) {
        // Runs of ASCII, the bulk of every script, go eight bytes at a time.
        if (i + 8 <= ATamanho) {
            uint64_t bytes;
            std::memcpy(&bytes, ATexto + i, 8);
            if ((bytes & 0x8080808080808080ULL) == 0) {
                bytes = MaiusculasAscii8(bytes);
                std::memcpy(saida, &bytes, 8);
                saida += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char c = ATexto[i];
        if (c < 0x80) {
            *saida++ = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c);
            ++i;
            continue;
        }
        char32_t codigo = 0;
        const int sequencia = DecodificaUtf8(ATexto + i, ATamanho - i, codigo);
        if (sequencia == 0) {
            *saida++ = char(c);
            ++i;
            continue;
        }
        saida = CodificaUtf8(QChar::toUpper(codigo), saida);
        i += size_t(sequencia);
    }
    return size_t(saida - ASaida);
}

size_t Capacidade(size_t ATamanho)
{
    return ATamanho + ATamanho / 2 + 4;
}

} // namespace

std::string MaiusculasUtf8(std::string_view ATexto)
{
    std::string saida(Capacidade(ATexto.size()), '\0');
    saida.resize(EscreveMaiusculas(reinterpret_cast<const unsigned char*>(ATexto.data()), ATexto.size(), saida.data()));
    return saida;
}

void SqlMaiusculas(sqlite3_context* AContext, int, sqlite3_value** AArgs)
{
    if (sqlite3_value_type(AArgs[0]) == SQLITE_NULL) {
        sqlite3_result_null(AContext);
        return;
    }
    const auto* texto = sqlite3_value_text(AArgs[0]);
    const auto bytes = size_t(sqlite3_value_bytes(AArgs[0]));
    auto* saida = static_cast<char*>(sqlite3_malloc64(Capacidade(bytes)));
    if (!saida) {
        sqlite3_result_error_nomem(AContext);
        return;
    }
    const size_t tamanho = texto ? EscreveMaiusculas(texto, bytes, saida) : 0;
    sqlite3_result_text64(AContext, saida, tamanho, sqlite3_free, SQLITE_UTF8);
}
