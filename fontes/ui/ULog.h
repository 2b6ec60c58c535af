#pragma once
// The dialog in which the user types the text of a new change-log entry.
#include <QDialog>

class QPlainTextEdit;

class TFormLog : public QDialog {
    Q_OBJECT
public:
    explicit TFormLog(QWidget* AParent = nullptr);
    // The text editor of the dialog.
    QPlainTextEdit* SynEdit1() const { return FSynEdit1; }

private:
    QPlainTextEdit* FSynEdit1;
};

// Shows a fresh dialog "Log" modally: the whole text typed when closed with "Ok", else empty.
QString Log();
