#pragma once
// Upper case for every alphabet, so that searches ignore case in accented text too: SQLite's
// own upper() changes only the ASCII letters.
#include <string>
#include <string_view>

struct sqlite3_context;
struct sqlite3_value;

// The UTF-8 text with every letter in its simple upper-case form; bytes that are not valid
// UTF-8 are kept as they are.
std::string MaiusculasUtf8(std::string_view ATexto);

// The catalogue function MAIUSCULAS(x): NULL for NULL, else the text form of x in upper case.
void SqlMaiusculas(sqlite3_context* AContext, int ACount, sqlite3_value** AArgs);
