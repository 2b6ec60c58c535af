// The dialog in which the text of a new change-log entry is typed.
#include "ui/UDialogos.h"
#include "ui/ULog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks the change-log entry dialog through the automatic dialogs of UDialogos. Responde queues
// an answer that, when Log() shows the form, types into the SynEdit1 editor and clicks a button,
// then hands back the dialog's own result. Log() is expected to return the typed text on Ok and an
// empty string on Cancel, and each call is recorded as one request titled "Log". The other tests
// build TFormLog directly to check its fixed layout and how its editor handles tabs and new lines.
// The fixture clears the dialog record before and after each test, so requests never carry from
// one test to the next.
class LogTest : public testing::Test {
protected:
    LogTest() { UDialogos::LimpaPedidos(); }
    ~LogTest() override { UDialogos::LimpaPedidos(); }
};

// Answers the next dialog by typing AText and pressing the named button.
void Responde(const QString& AText, const char* ABotao)
{
    UDialogos::SetNextAnswer([AText, ABotao](const UDialogos::TPedido& APedido) {
        auto* editor = APedido.Dialogo->findChild<QPlainTextEdit*>("SynEdit1");
        // Each call of Log() must show a new editor. Text left over from an earlier answer would
        // fail here.
        EXPECT_TRUE(editor->toPlainText().isEmpty()) << "a fresh, empty editor";
        editor->setPlainText(AText);
        APedido.Dialogo->findChild<QPushButton*>(ABotao)->click();
        // The result that the clicked button set on the dialog is what the queued answer returns,
        // so Log() sees Ok or Cancel as if a user had clicked.
        return QVariant(APedido.Dialogo->result());
    });
}

TEST_F(LogTest, OkReturnsTheWholeTextAndCancelReturnsNothing)
{
    Responde("primeira linha\nsegunda linha\n", "cxButton1");
    EXPECT_EQ(Log(), "primeira linha\nsegunda linha\n");
    Responde("descartado", "cxButton2");
    // Cancel drops the typed text completely rather than returning it.
    EXPECT_EQ(Log(), "");
    Responde("de novo", "cxButton1");
    EXPECT_EQ(Log(), "de novo");
    ASSERT_EQ(UDialogos::Pedidos().size(), 3);
    EXPECT_EQ(UDialogos::Pedidos()[0].Titulo, "Log");
}

TEST_F(LogTest, DialogLayout)
{
    TFormLog form;
    EXPECT_EQ(form.windowTitle(), "Log");
    EXPECT_EQ(form.size(), QSize(580, 465));
    EXPECT_EQ(form.findChild<QPushButton*>("cxButton1")->text(), "Ok");
    EXPECT_EQ(form.findChild<QPushButton*>("cxButton2")->text(), "Cancelar");
    EXPECT_EQ(form.findChild<QWidget*>("Panel1")->height(), 41);
    EXPECT_EQ(form.SynEdit1()->font().family(), "Courier New");
    EXPECT_EQ(form.SynEdit1()->font().pointSize(), 9);
    EXPECT_EQ(form.SynEdit1()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(LogTest, TabsBecomeBlanksAndNewLinesKeepTheIndentation)
{
    TFormLog form;
    form.show();
    form.SynEdit1()->setFocus();
    QTest::keyClicks(form.SynEdit1(), "ab");
    QTest::keyClick(form.SynEdit1(), Qt::Key_Tab);
    QTest::keyClicks(form.SynEdit1(), "c");
    QTest::keyClick(form.SynEdit1(), Qt::Key_Return);
    QTest::keyClick(form.SynEdit1(), Qt::Key_Tab);
    QTest::keyClicks(form.SynEdit1(), "d");
    QTest::keyClick(form.SynEdit1(), Qt::Key_Return);
    QTest::keyClicks(form.SynEdit1(), "e");
    // Traced: "ab" ends at column 2, so the tab fills to column 8 with six blanks. The first
    // Return copies that line's leading blanks, which are none. The next tab gives eight blanks,
    // and the last Return carries those eight onto the third line.
    EXPECT_EQ(form.SynEdit1()->toPlainText(), "ab      c\n        d\n        e");
}

} // namespace
