#pragma once
// A one-line text input with a pop-up memo editor for texts of several lines (a URL, or a
// JSON document describing a Git repository). A text holding line breaks is edited in the
// memo only; the line shows it with its breaks as blanks.
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TEditorMemo : public QWidget {
    Q_OBJECT
public:
    explicit TEditorMemo(QWidget* AParent = nullptr);
    ~TEditorMemo() override;

    QString Texto() const { return FTexto; }
    void SetTexto(const QString& ATexto);
    // Whether the user (or SetTextoEditado) changed the text since the last SetTexto.
    bool Alterado() const { return FAlterado; }
    // Sets the text as if typed.
    void SetTextoEditado(const QString& ATexto);
    // Opens the memo (400 by 350) under the input; its text is taken when it closes.
    void AbreMemo();
    bool MemoAberto() const;
    QPlainTextEdit* Memo() const { return FMemo; }
    QLineEdit* Linha() const { return FLinha; }

private:
    void MostraNaLinha();
    void FechaMemo();
    QString FTexto;
    bool FAlterado = false;
    QLineEdit* FLinha;
    QToolButton* FBotao;
    QWidget* FPopup;
    QPlainTextEdit* FMemo;
    // Takes the memo's text when the pop-up hides.
    QObject* FFechamento;
};
