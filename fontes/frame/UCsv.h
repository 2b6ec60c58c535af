#pragma once
// Comma-separated values as RFC 4180 has them: fields separated by commas, records ended by
// line ends, a field that holds the separator, a quote or a line break enclosed in double
// quotes with its own quotes doubled. Qt has no reader or writer for them; these two are small
// and work on UTF-8 bytes, where the separator, the quote and the line ends are single bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TArquivoNovo;

// Reads records one at a time from blocks of bytes, so that memory holds one block and one
// record however long the file.
class TLeitorCsv {
public:
    // The next block of the input; an empty one ends it.
    using TFonte = std::function<QByteArray()>;
    // The separator is taken from the first line: a comma, else a semicolon or a tab when the
    // line holds one of them (outside quotes) and no comma.
    explicit TLeitorCsv(TFonte AFonte);

    enum class TLeitura { Registro, Fim, Malformado };
    // Reads the next record; empty lines between records are skipped. Malformado for an
    // unclosed quote, a quote inside a bare field or text after a closing quote: Motivo,
    // LinhaErro and CampoErro then say what and where.
    TLeitura Proximo();

    qsizetype Campos() const { return FCampos.size(); }
    // The field's bytes, its quotes taken off; valid until the next record.
    QByteArrayView Campo(qsizetype AIndice) const
    {
        return QByteArrayView(FRegistro).sliced(FCampos[AIndice].Inicio, FCampos[AIndice].Tamanho);
    }
    // Whether the field was enclosed in quotes: "" is an empty text, an empty bare field none.
    bool EntreAspas(qsizetype AIndice) const { return FCampos[AIndice].Aspas; }
    // The line the field starts on, and the record (the first line of the input is 1).
    qint64 LinhaCampo(qsizetype AIndice) const { return FCampos[AIndice].Linha; }
    qint64 LinhaRegistro() const { return FLinhaRegistro; }
    char Separador() const { return FSeparador; }

    const QString& Motivo() const { return FMotivo; }
    qint64 LinhaErro() const { return FLinhaErro; }
    // The field of the fault, counted from 0.
    qsizetype CampoErro() const { return FCampoErro; }

private:
    struct TCampo {
        qsizetype Inicio = 0;
        qsizetype Tamanho = 0;
        bool Aspas = false;
        qint64 Linha = 0;
    };
    // Whether a byte is at hand, reading the next block when the current one is spent.
    bool Garante();
    void DefineSeparador();
    bool LeSemAspas();
    bool LeEntreAspas(const TCampo& ACampo);
    bool Falha(const QString& AMotivo, qint64 ALinha);

    TFonte FFonte;
    QByteArray FBloco;
    qsizetype FPos = 0;
    bool FFim = false;
    char FSeparador = 0;
    QByteArray FRegistro;
    QList<TCampo> FCampos;
    qint64 FLinha = 1;
    qint64 FLinhaRegistro = 0;
    QString FMotivo;
    qint64 FLinhaErro = 0;
    qsizetype FCampoErro = 0;
};

// Writes records, comma-separated and each ended by CR LF, into a file that reaches its name
// whole (TArquivoNovo) through a buffer of its own.
class TEscritorCsv {
public:
    // Opens the file beside AFileName; raises EFileError with the system's reason.
    explicit TEscritorCsv(const QString& AFileName);
    ~TEscritorCsv();
    TEscritorCsv(const TEscritorCsv&) = delete;
    TEscritorCsv& operator=(const TEscritorCsv&) = delete;

    // A text field: bare, or enclosed in quotes when it holds the separator, a quote or a line
    // break, or is empty (so that it reads back as an empty text, not as none).
    void Texto(QByteArrayView AUtf8);
    // A null: an empty bare field.
    void Nulo();
    void FimRegistro();
    // Writes what the buffer holds and moves the file into place; raises EFileError.
    void Commit();

private:
    void Separa();
    void Descarrega();
    std::unique_ptr<TArquivoNovo> FArquivo;
    QByteArray FBuffer;
    bool FPrimeiro = true;
};
