#pragma once
// A plain-text editor with line numbers in the gutter, tabs typed as blanks and automatic
// indentation of new lines.
#include <QPlainTextEdit>

class TEditorTexto : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TEditorTexto(QWidget* AParent = nullptr);
    int LarguraMargem() const;
    void PintaMargem(QPaintEvent* AEvent);

    static constexpr int C_LARGURA_TAB = 8;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void AtualizaLarguraMargem();
    void AtualizaMargem(const QRect& ARect, int ADy);
    QWidget* FMargem;
};
