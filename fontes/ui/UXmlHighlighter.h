#pragma once
// XML colouring for the raw changeSet text: tags, attribute names and values, comments.
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class TXmlHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TXmlHighlighter(QTextDocument* ADocument);

protected:
    void highlightBlock(const QString& AText) override;

private:
    struct TRegra {
        QRegularExpression Padrao;
        QTextCharFormat Formato;
        // The capture group painted (0: the whole match).
        int Grupo = 0;
    };
    QList<TRegra> FRegras;
    QTextCharFormat FComentario;
};
