/*
 * Colours XML one line at a time. Each block first gets the regular-expression rules in order,
 * then the comments are painted last over whatever they cover. The block state tells the next line
 * whether a comment is still open.
 */
#include "ui/UXmlHighlighter.h"

namespace {

QTextCharFormat Formato(const QColor& ACor, bool ANegrito = false)
{
    QTextCharFormat formato;
    formato.setForeground(ACor);
    if (ANegrito)
        formato.setFontWeight(QFont::Bold);
    return formato;
}

// The first block's previous state is -1, which counts as outside a comment.
enum TEstadoBloco { ForaDeComentario = 0, DentroDeComentario = 1 };

} // namespace

TXmlHighlighter::TXmlHighlighter(QTextDocument* ADocument)
    : QSyntaxHighlighter(ADocument)
{
    // Later rules paint over earlier ones: names, then attributes, then their values.
    FRegras << TRegra {QRegularExpression(QStringLiteral("</?[\\w:.-]+|/?>|<\\?[\\w:.-]*|\\?>")),
        Formato(QColor(0x00, 0x00, 0x99), true)};
    FRegras << TRegra {QRegularExpression(QStringLiteral("[\\w:.-]+(?==[\"'])")), Formato(QColor(0x99, 0x00, 0x00))};
    // Only quoted text after "=": quotes in element text (SQL literals) stay plain.
    FRegras << TRegra {
        QRegularExpression(QStringLiteral("=(\"[^\"]*\"|'[^']*')")), Formato(QColor(0x00, 0x80, 0x00)), 1};
    FRegras << TRegra {QRegularExpression(QStringLiteral("&[\\w#]+;")), Formato(QColor(0x80, 0x00, 0x80))};
    FComentario = Formato(Qt::gray);
    FComentario.setFontItalic(true);
}

void TXmlHighlighter::highlightBlock(const QString& AText)
{
    for (const TRegra& regra : std::as_const(FRegras))
        for (auto it = regra.Padrao.globalMatch(AText); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // For the value rule, in x="1" only "1" with its quotes is painted.
            setFormat(int(m.capturedStart(regra.Grupo)), int(m.capturedLength(regra.Grupo)), regra.Formato);
        }
    // Comments may run over several lines: the block state carries them on.
    setCurrentBlockState(ForaDeComentario);
    // A line that continues an open comment starts its comment at column 0.
    qsizetype inicio = previousBlockState() == DentroDeComentario ? 0 : AText.indexOf(QLatin1String("<!--"));
    while (inicio >= 0) {
        const qsizetype fim = AText.indexOf(QLatin1String("-->"), inicio);
        qsizetype tamanho;
        if (fim < 0) {
            setCurrentBlockState(DentroDeComentario);
            tamanho = AText.size() - inicio;
        } else {
            // The 3 is the length of "-->": in "<!-- a -->" fim is 7 and the comment covers 10
            // characters.
            tamanho = fim - inicio + 3;
        }
        setFormat(int(inicio), int(tamanho), FComentario);
        // The next comment is searched for after the end of this one; an unclosed comment ends the
        // line.
        inicio = fim < 0 ? -1 : AText.indexOf(QLatin1String("<!--"), inicio + tamanho);
    }
}
