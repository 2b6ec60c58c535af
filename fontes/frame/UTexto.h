#pragma once
// Generated text files: streamed through a buffer, moved into place whole, every line ended
// by CR LF, no byte-order mark, in the output code page. Characters the code page cannot hold
// become "?".
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include <memory>

// A code page's encoder, and whether it writes ASCII as it stands.
struct TCodePage {
    QStringEncoder Encoder;
    bool AsciiCompatible = false;
};
// The code page of that name (empty: the configured output code page), shared by the
// calling thread; raises EFileError for a code page this build does not know.
TCodePage& CodePageFor(const QString& ACodePage);
// The encoded text, "?" standing for what the code page cannot hold.
QByteArray EncodeText(TCodePage& ACodePage, QStringView AText);

class TArquivoNovo;

// What a text file holds in memory at most before writing it out.
inline constexpr qsizetype C_BUFFER_TEXTO = 64 * 1024;

// A generated text file, written beside AFileName (TArquivoNovo) through a buffer that is
// written out whenever it fills, so memory stays flat however long the file; Commit moves it
// into place whole, and without Commit nothing stays under the name. The code page must write
// ASCII as it stands (an 8-bit code page or UTF-8: the generators refuse others before they
// write); an empty name means the configured output code page.
class TArquivoTexto {
public:
    TArquivoTexto(const QString& ACodePage, const QString& AFileName, qsizetype ABuffer = C_BUFFER_TEXTO);
    ~TArquivoTexto();
    TArquivoTexto(const TArquivoTexto&) = delete;
    TArquivoTexto& operator=(const TArquivoTexto&) = delete;

    // Adds one entry followed by a line end; line breaks inside it (CR, LF or both) become CR LF.
    void Add(const QString& AEntry);
    // Adds the lines of a text (as SplitLines gives them), each followed by a line end.
    void AddLines(const QString& AText);
    // Adds text without a line end, line breaks inside it becoming CR LF: a QString, or UTF-8
    // bytes that reach the file without one. A CR LF split between two calls is one break.
    void Write(QStringView AText);
    void Write(QByteArrayView AUtf8);
    void EndLine();
    // Ends the line unless the text written last ended one (or nothing was written yet): with
    // Write, the lines of a text as AddLines writes them.
    void EndOpenLine();
    // The line breaks written so far.
    qsizetype Linhas() const { return FLinhas; }
    // Writes what the buffer holds and moves the file into place; raises EFileError with the
    // system's reason when any write failed.
    void Commit();

private:
    // ASCII text, every line break written as CR LF.
    void PutLines(const char* ABegin, const char* AEnd);
    // Characters from U+0080 on, through the code page's encoder.
    void PutEncoded(QStringView ARun);
    void Put(const char* AData, qsizetype ASize);
    // Room for ASize more bytes after those in use.
    char* Espaco(qsizetype ASize);
    void Flush();
    TCodePage& FCodePage;
    // The buffer, of which the first FUsado bytes wait to be written.
    QByteArray FBytes;
    qsizetype FUsado = 0;
    std::unique_ptr<TArquivoNovo> FArquivo;
    qsizetype FBuffer = 0;
    qsizetype FLinhas = 0;
    // Whether the text written last ended with a CR, whose LF may come next.
    bool FCrPendente = false;
    // Whether the text written last left its line without a break.
    bool FLinhaAberta = false;
};

// A value on one line, for tab-separated output: every line break (CR LF, CR or LF) reads "\n",
// every tab "\t".
QString EmUmaLinha(QString AValor);
// Splits a text into lines at CR, LF or CR LF; a final line break adds no empty line.
QStringList SplitLines(const QString& AText);
// Writes bytes to a file through TArquivoNovo; raises EFileError with the system's reason.
void WriteFileBytes(const QString& AFileName, const QByteArray& ABytes);
// The one quoting rule for every value placed in an SQL or PL/SQL string literal: each single
// quote doubled. SqlLiteral also encloses the text in single quotes.
QString DobraAspas(QString AText);
QString SqlLiteral(const QString& AText);
// APrefix, ANumber in three digits at least, ASuffix: the numbered files of a run
// ("scrpatch001.pdc"), made for every script.
QString Numerado(const QString& APrefix, int ANumber, QStringView ASuffix);

// A file written beside its final name and moved into place whole by Commit, new name or not:
// neither a kill nor a failed write (a full disk) ever leaves a file cut short under the name,
// the earlier file of that name stays as it was, and nothing is ever written through a
// symbolic link standing under the name (the link itself is replaced). Without Commit the
// partial file is removed. On Linux the file has no name until Commit links it into place (or,
// when the name is taken, beside it, and moves it over), so a kill leaves nothing behind.
// There is no sync to disk: every run writes its files anew, and a sync per file would
// dominate runs of many small files.
class TArquivoNovo {
public:
    // Opens the file beside AFileName; raises EFileError with the system's reason.
    explicit TArquivoNovo(const QString& AFileName);
    ~TArquivoNovo();
    TArquivoNovo(const TArquivoNovo&) = delete;
    TArquivoNovo& operator=(const TArquivoNovo&) = delete;

    // False once a write failed; the reason is kept for Commit.
    bool Write(const char* AData, qint64 ASize);
    bool Write(const QByteArray& ABytes) { return Write(ABytes.constData(), ABytes.size()); }
    // The path of the partial file, for reading back what was written before Commit.
    QString TempName() const;
    // Closes and moves the file into place; raises EFileError with the system's reason when
    // any write, the close or the move failed (the partial file is then removed).
    void Commit();

private:
    [[noreturn]] void Falha(const QString& AReason);
    // Moves the complete file ATempName into place.
    void Substitui(const QString& ATempName);
    // Links the complete unnamed file into place.
    void DaNome();
    // Closes the partial file and removes it.
    void Descarta();
    QString FFileName;
    // Elsewhere, or where the system refuses an unnamed file, the file beside the final name.
    std::unique_ptr<QFile> FFile;
    // Where the system offers it (Linux), the file written without a name until Commit, and
    // its final name as the system takes it.
    int FDescritor = -1;
    QByteArray FNomeLocal;
    QString FErro;
    bool FCommitted = false;
};
