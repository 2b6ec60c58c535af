/*
 * Builds a modal dialog with a wrapping monospace text editor above a 41-pixel strip of buttons;
 * Log runs a fresh dialog and returns what was typed.
 */
#include "ui/ULog.h"

#include "ui/UDialogos.h"
#include "ui/UEditorTexto.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFormLog::TFormLog(QWidget* AParent)
    : QDialog(AParent)
    , FSynEdit1(new TEditorTexto(this))
{
    setWindowTitle(QStringLiteral("Log"));
    FSynEdit1->setObjectName(QStringLiteral("SynEdit1"));
    QFont fonte(QStringLiteral("Courier New"), 9);
    // The TypeWriter hint makes a fixed-width family stand in where Courier New is missing.
    fonte.setStyleHint(QFont::TypeWriter);
    FSynEdit1->setFont(fonte);
    FSynEdit1->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    auto* cxButton1 = new QPushButton(QStringLiteral("Ok"), Panel1);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    auto* cxButton2 = new QPushButton(QStringLiteral("Cancelar"), Panel1);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    // Neither button turns into the default one when it takes focus, so the dialog has no default
    // button for Enter to press.
    cxButton1->setAutoDefault(false);
    cxButton2->setAutoDefault(false);
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout(Panel1);
    // The stretch pushes both buttons to the right edge, with Cancelar left of Ok.
    botoes->addStretch();
    botoes->addWidget(cxButton2);
    botoes->addWidget(cxButton1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FSynEdit1);
    layout->addWidget(Panel1);

    resize(580, 465);
    // Centred on the available area of the primary screen; with no screen the dialog keeps the
    // position the platform gives it.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

// The dialog has no parent and lives on the stack. An accepted empty text and a cancel both return
// an empty string.
QString Log()
{
    TFormLog form;
    if (UDialogos::Executa(form) == QDialog::Accepted)
        return form.SynEdit1()->toPlainText();
    return {};
}
