#pragma once
// Generated text files: gathered in memory, saved once, every line ended by CR LF, no
// byte-order mark, in the output code page. Characters the code page cannot hold become "?".
#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

// A code page's encoder, and whether it writes ASCII as it stands.
struct TCodePage {
    QStringEncoder Encoder;
    bool AsciiCompatible = false;
};
// The code page of that name (empty: the configured output code page), shared by the
// calling thread; raises EFileError for a code page this build does not know.
TCodePage& CodePageFor(const QString& ACodePage);
// Appends the encoded text to AOut, "?" standing for what the code page cannot hold.
void AppendEncoded(TCodePage& ACodePage, QStringView AText, QByteArray& AOut);
QByteArray EncodeText(TCodePage& ACodePage, QStringView AText);

class TArquivoTexto {
public:
    // An empty code page name means the configured output code page.
    explicit TArquivoTexto(const QString& ACodePage = {});

    // Adds one entry followed by a line end; line breaks inside it (CR, LF or both) become CR LF.
    void Add(const QString& AEntry);
    // Adds the lines of a text (as SplitLines gives them), each followed by a line end.
    void AddLines(const QString& AText);
    void Clear() { FBytes.clear(); }
    bool IsEmpty() const { return FBytes.isEmpty(); }
    const QByteArray& Bytes() const { return FBytes; }
    // Writes the gathered text to AFileName, overwriting; raises EFileError on failure.
    void SaveToFile(const QString& AFileName) const;

private:
    void AddAscii(const QString& AEntry);
    void Reserve(qsizetype ASize);
    void AddThroughLines(const QString& AEntry);
    void AddLine(QStringView ALine);
    TCodePage& FCodePage;
    QByteArray FBytes;
};

// Splits a text into lines at CR, LF or CR LF; a final line break adds no empty line.
QStringList SplitLines(const QString& AText);
// Writes bytes to a file, overwriting; raises EFileError on failure.
void WriteFileBytes(const QString& AFileName, const QByteArray& ABytes);
