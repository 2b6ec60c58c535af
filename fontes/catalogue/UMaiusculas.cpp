#include "catalogue/UMaiusculas.h"

#include <QChar>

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

void CodificaUtf8(char32_t ACodigo, std::string& ASaida)
{
    if (ACodigo < 0x80)
        ASaida += char(ACodigo);
    else if (ACodigo < 0x800) {
        ASaida += char(0xC0 | (ACodigo >> 6));
        ASaida += char(0x80 | (ACodigo & 0x3F));
    } else if (ACodigo < 0x10000) {
        ASaida += char(0xE0 | (ACodigo >> 12));
        ASaida += char(0x80 | ((ACodigo >> 6) & 0x3F));
        ASaida += char(0x80 | (ACodigo & 0x3F));
    } else {
        ASaida += char(0xF0 | (ACodigo >> 18));
        ASaida += char(0x80 | ((ACodigo >> 12) & 0x3F));
        ASaida += char(0x80 | ((ACodigo >> 6) & 0x3F));
        ASaida += char(0x80 | (ACodigo & 0x3F));
    }
}

} // namespace

std::string MaiusculasUtf8(std::string_view ATexto)
{
    std::string saida;
    saida.reserve(ATexto.size());
    const auto* texto = reinterpret_cast<const unsigned char*>(ATexto.data());
    const size_t tamanho = ATexto.size();
    size_t i = 0;
    while (i < tamanho) {
        // Runs of ASCII, the bulk of every script, go byte by byte.
        const unsigned char c = texto[i];
        if (c < 0x80) {
            saida += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c);
            ++i;
            continue;
        }
        char32_t codigo = 0;
        const int sequencia = DecodificaUtf8(texto + i, tamanho - i, codigo);
        if (sequencia == 0) {
            saida += char(c);
            ++i;
            continue;
        }
        CodificaUtf8(QChar::toUpper(codigo), saida);
        i += size_t(sequencia);
    }
    return saida;
}

void SqlMaiusculas(sqlite3_context* AContext, int, sqlite3_value** AArgs)
{
    if (sqlite3_value_type(AArgs[0]) == SQLITE_NULL) {
        sqlite3_result_null(AContext);
        return;
    }
    const auto* texto = reinterpret_cast<const char*>(sqlite3_value_text(AArgs[0]));
    const int bytes = sqlite3_value_bytes(AArgs[0]);
    const std::string maiusculas = MaiusculasUtf8(std::string_view(texto ? texto : "", size_t(bytes)));
    sqlite3_result_text64(AContext, maiusculas.data(), maiusculas.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}
