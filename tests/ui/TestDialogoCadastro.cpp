// The part the project and version dialogs share, through a dialog of its own: when OK stores
// and closes, what keeps the dialog open, and how Enter and Escape answer it.
#include "frame/UErros.h"
#include "support/TestSupport.h"
#include "ui/UDialogoCadastro.h"
#include "ui/UDialogos.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Stores the identifier in FGravados unless told to refuse it, in Valida or as the catalogue.
class TDialogoTeste : public TFDialogoCadastro {
public:
    // Monta lays out the extra Nome input and the two situation options, which the dialog shows in
    // rgSituacao. The tests find inputs by object name, so editNome is named before it.
    TDialogoTeste(TCatalogueSession& ASession, bool AEdit)
        : TFDialogoCadastro(ASession, AEdit, u"Teste"_s, u"FTeste"_s, 10, nullptr)
        , editNome(new QLineEdit(this))
    {
        editNome->setObjectName(u"editNome"_s);
        Monta({{u"Nome"_s, editNome}}, {{u"Ativo"_s, u"A"_s}, {u"Inativo"_s, u"I"_s}}, nullptr, u"Scripts"_s);
    }
    using TFDialogoCadastro::Mostra;

    // Set per case before the dialog is shown: FValido for Valida's answer, FRecusa for the
    // catalogue's refusal text, FGravados for the identifiers Grava stored.
    bool FValido = true;
    QString FRecusa;
    QStringList FGravados;
    QLineEdit* editNome;

protected:
    // An existing row shows EXISTENTE as its identifier, a new one an empty field.
    void Carrega(const TVersoes&) override { editId->setText(FEdit ? u"EXISTENTE"_s : QString()); }
    // When false the dialog is taken to have told the user itself, so no message is expected.
    bool Valida() override { return FValido; }
    void Grava(TVersoes&) override
    {
        // Throwing ECatalogueError stands for the catalogue refusing; its text reaches the user as
        // a critical message.
        if (!FRecusa.isEmpty())
            throw ECatalogueError(FRecusa);
        FGravados << editId->text();
    }
};

class DialogoCadastroTest : public testing::Test {
protected:
    // Queued answers and recorded dialogs are cleared at both ends so none leaks between tests.
    DialogoCadastroTest() { UDialogos::LimpaPedidos(); }
    ~DialogoCadastroTest() override { UDialogos::LimpaPedidos(); }

    TTestCatalogue catalogo;
};

TEST_F(DialogoCadastroTest, EnterPressesOkWhichClosesOnlyOnceTheInputsAreValidAndStored)
{
    struct TCaso {
        const char* Nome;
        bool Valido;
        QString Recusa;
        bool Fechado;
        QStringList Mensagens;
    };
    const TCaso casos[] = {
        {"stored", true, {}, true, {}},
        {"refused by the dialog, which tells the user itself", false, {}, false, {}},
        {"refused by the catalogue", true, u"O registro já existe."_s, false, {u"O registro já existe."_s}},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        UDialogos::LimpaPedidos();
        TDialogoTeste dialogo(catalogo.Session(), false);
        dialogo.CarregaCampos();
        dialogo.FValido = caso.Valido;
        dialogo.FRecusa = caso.Recusa;
        dialogo.show();
        dialogo.findChild<QLineEdit*>(u"editId"_s)->setText(u"NOVO"_s);
        // From a subclass' own input as from the identifier.
        QTest::keyClick(dialogo.editNome, Qt::Key_Return);

        EXPECT_EQ(dialogo.isVisible(), !caso.Fechado);
        EXPECT_EQ(dialogo.result(), caso.Fechado ? QDialog::Accepted : QDialog::Rejected);
        // Only the valid, unrefused case stores, and stores once.
        EXPECT_EQ(dialogo.FGravados, caso.Valido && caso.Recusa.isEmpty() ? QStringList({u"NOVO"_s}) : QStringList());
        EXPECT_EQ(dialogo.Id(), u"NOVO"_s) << "what was typed stays";
        QStringList mensagens;
        for (const UDialogos::TPedido& pedido : UDialogos::Pedidos()) {
            EXPECT_EQ(pedido.Titulo, u"Brimlow"_s);
            EXPECT_EQ(pedido.Icone, QMessageBox::Critical);
            mensagens << pedido.Texto;
        }
        // The catalogue's refusal is the only case that adds a message; the dialog's own refusal
        // adds none.
        EXPECT_EQ(mensagens, caso.Mensagens);
    }
}

TEST_F(DialogoCadastroTest, EscapeAndCancelRejectWithoutStoring)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        TDialogoTeste dialogo(catalogo.Session(), true);
        dialogo.CarregaCampos();
        dialogo.show();
        if (escape)
            QTest::keyClick(dialogo.editNome, Qt::Key_Escape);
        else
            dialogo.findChild<QPushButton*>(u"btnCancel"_s)->click();
        EXPECT_FALSE(dialogo.isVisible());
        EXPECT_EQ(dialogo.result(), QDialog::Rejected);
        EXPECT_TRUE(dialogo.FGravados.isEmpty());
    }
    // Checked after both passes: neither Escape nor Cancel raises any message.
    EXPECT_TRUE(UDialogos::Pedidos().isEmpty());
}

TEST_F(DialogoCadastroTest, TheIdentifierIsTypedForANewRowTheSituationChosenForAnExistingOne)
{
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "existing" : "new");
        TDialogoTeste dialogo(catalogo.Session(), edit);
        dialogo.CarregaCampos();
        EXPECT_EQ(dialogo.Id(), edit ? u"EXISTENTE"_s : QString());
        // A new row's identifier is typed; an existing one's is locked, and its situation becomes
        // choosable instead.
        EXPECT_EQ(dialogo.findChild<QWidget*>(u"editId"_s)->isEnabled(), !edit);
        EXPECT_EQ(dialogo.findChild<QWidget*>(u"rgSituacao"_s)->isEnabled(), edit);
    }
}

TEST_F(DialogoCadastroTest, ShowingGivesTheTypedIdentifierOnlyWhenConfirmed)
{
    for (const bool confirma : {true, false}) {
        SCOPED_TRACE(confirma ? "OK" : "Cancel");
        // Mostra runs the dialog through UDialogos, so this callback plays the user: it types
        // CRIADO, clicks OK or Cancel and returns the result.
        UDialogos::SetNextAnswer([confirma](const UDialogos::TPedido& APedido) -> QVariant {
            APedido.Dialogo->findChild<QLineEdit*>(u"editId"_s)->setText(u"CRIADO"_s);
            APedido.Dialogo->findChild<QPushButton*>(confirma ? u"btnOK"_s : u"btnCancel"_s)->click();
            return APedido.Dialogo->result();
        });
        TDialogoTeste dialogo(catalogo.Session(), false);
        QString criado = u"antes"_s;
        EXPECT_EQ(dialogo.Mostra(&criado), confirma);
        // The identifier is handed back only on OK; on Cancel the caller's string keeps "antes".
        EXPECT_EQ(criado, confirma ? u"CRIADO"_s : u"antes"_s);
        EXPECT_EQ(dialogo.FGravados, confirma ? QStringList({u"CRIADO"_s}) : QStringList());
    }
}

} // namespace
