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

    // UTF-8 text with its macros found where they stand, written without being decoded.
    class TTextoUtf8 {
    public:
        // Writes the text with its macros replaced, without a line end.
        void Escreve(TArquivoTexto& AOutput) const;

    private:
        friend class TMacros;
        QByteArrayView FTexto;
        // Where each macro stands, its length and its value.
        struct TTroca {
            qsizetype Posicao = 0;
            qsizetype Tamanho = 0;
            QString Valor;
        };
        std::vector<TTroca> FTrocas;
    };
    // The UTF-8 text ready to be written; nothing where only replacing macro after macro is
    // exact (Expande the decoded text then).
    std::optional<TTextoUtf8> ComMacros(QByteArrayView AUtf8) const;

private:
    struct TMacro {
        QString Nome;
        QByteArray Latin1;
        std::function<QString()> Valor;
    };
    class TValores;
    // The macros of a text (a QStringView, or UTF-8 bytes) where they stand, with their
    // values taken from AValores (which the text's replacing macro after macro then reuses);
    // nothing when only that is exact.
    template <class TTexto>
    std::optional<std::vector<TTextoUtf8::TTroca>> Onde(TTexto ATexto, TValores& AValores) const;
    std::vector<TMacro> FMacros;
    // Any of the macros' names, for the SQL text's literals.
    QRegularExpression FNomes;
};
