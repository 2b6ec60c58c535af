#pragma once
// Macros ("%_NAME_%") replaced by their values in the texts the generators write.
#include <QByteArray>
#include <QByteArrayView>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TArquivoTexto;
struct TCodePage;

// A set of macros and how each gets its value. They are replaced in the order they were
// defined, each on the text the one before left: the rule the stored texts were written
// against. Where replacing each macro where it stands gives the same text (no two macros
// sharing a "%", no value that could form a macro or a line break with its surroundings), the
// text is read once. A value is asked for at most once per text, and only for a text holding
// its macro: every "%_DATA_%" of a text gets the same time.
class TMacros {
public:
    void Define(const QString& ANome, std::function<QString()> AValor);
    // The macros' names, in their order.
    QStringList Nomes() const;
    QString Expande(const QString& ATexto) const;
    // The same for SQL text: inside its string literals the values have their quotes doubled,
    // so that no value can end the literal.
    QString ExpandeSql(const QString& ASql) const;

    // The bytes of a file in an ASCII-compatible code page with each macro replaced by its
    // value in that code page: no byte outside the macros changes, whatever the file's real
    // encoding.
    QByteArray ExpandeBytes(const QByteArray& ABytes, TCodePage& ACodePage) const;

    // Writes UTF-8 text with its macros replaced, without a line end: read once and written
    // without being decoded where that is exact, decoded and replaced macro after macro
    // otherwise. Whether anything was written (the text replaced is not empty).
    bool Escreve(TArquivoTexto& AOutput, QByteArrayView AUtf8) const;

private:
    struct TMacro {
        QString Nome;
        QByteArray Latin1;
        std::function<QString()> Valor;
    };
    class TValores;
    // Where a macro stands in a text, its length and which macro it is.
    struct TTroca {
        qsizetype Posicao = 0;
        qsizetype Tamanho = 0;
        size_t Macro = 0;
    };
    // The macros of a text (a QStringView, or UTF-8 bytes) where they stand, with their
    // values taken from AValores (which the text's replacing macro after macro then reuses);
    // nothing when only that is exact.
    template <class TTexto> std::optional<std::vector<TTroca>> Onde(TTexto ATexto, TValores& AValores) const;
    // Replaces macro after macro, each on the text the one before left.
    QString UmAposOutro(QString ATexto, TValores& AValores) const;
    std::vector<TMacro> FMacros;
    // Any of the macros' names, for the SQL text's literals.
    QRegularExpression FNomes;
};
