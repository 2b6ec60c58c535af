#pragma once
// Generated text files: gathered in memory, saved once, every line ended by CR LF, no
// byte-order mark, in the output code page. Characters the code page cannot hold become "?".
#include <QByteArray>
#include <QString>
#include <QStringEncoder>

class TArquivoTexto {
public:
    // An empty code page name means the configured output code page.
    explicit TArquivoTexto(const QString& ACodePage = {});

    // Adds one entry followed by a line end; line breaks inside it (CR, LF or both) become CR LF.
    void Add(const QString& AEntry);
    void Clear() { FBytes.clear(); }
    bool IsEmpty() const { return FBytes.isEmpty(); }
    const QByteArray& Bytes() const { return FBytes; }
    // Writes the gathered text to AFileName, overwriting; raises EFileError on failure.
    void SaveToFile(const QString& AFileName) const;

private:
    void AddLine(QStringView ALine);
    QStringEncoder FEncoder;
    QByteArray FBytes;
};

// Splits a text into lines at CR, LF or CR LF; a final line break adds no empty line.
QStringList SplitLines(const QString& AText);
// Encodes a text in the given code page, "?" standing for what it cannot hold.
QByteArray EncodeText(QStringEncoder& AEncoder, QStringView AText);
// Raises EFileError unless ACodePage names a code page this build knows.
void CheckCodePage(const QString& ACodePage);
// Writes bytes to a file, overwriting; raises EFileError on failure.
void WriteFileBytes(const QString& AFileName, const QByteArray& ABytes);
