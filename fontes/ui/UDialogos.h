#pragma once
// The one way the windows ask the user something or open something outside the program:
// message boxes, file and folder choosers, modal dialogs and the file manager. Tests answer
// the requests in advance, so that no test ever blocks on a modal window.
#include "frame/UAcompanhamento.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QDialog;
class QWidget;

namespace UDialogos {

enum class TTipoPedido { Mensagem, Arquivos, Pasta, Dialogo, AbrePasta };

// One request, as the window made it.
struct TPedido {
    TTipoPedido Tipo = TTipoPedido::Mensagem;
    QString Titulo;
    QString Texto;  // message text, starting folder, or the folder to open
    QString Filtro; // file chooser: the filters, ";;"-separated
    QMessageBox::Icon Icone = QMessageBox::NoIcon;
    // The dialog (a modal dialog, or the file or folder chooser as it would be shown).
    QDialog* Dialogo = nullptr;
};

// An answer: the button (message), the list of files, the folder, the dialog result.
using TResposta = std::function<QVariant(const TPedido&)>;

// Automatic mode: nothing is shown; each request takes the next answer given in advance,
// or, without one, its default (the default button, no file, no folder, a rejected dialog,
// nothing opened). Every request is recorded. Also turned on by the environment variable
// BRIMLOW_DIALOGOS_AUTOMATICOS=1 (used to run the real executable without a person).
void SetAutomatico(bool AAutomatico);
bool Automatico();
void SetNextAnswer(const QVariant& AResposta);
void SetNextAnswer(TResposta AResposta);
int RespostasPendentes();
const QList<TPedido>& Pedidos();
void LimpaPedidos();

QMessageBox::StandardButton Mensagem(QWidget* AParent, QMessageBox::Icon AIcone, const QString& ATitulo,
    const QString& ATexto, QMessageBox::StandardButtons ABotoes = QMessageBox::Ok,
    QMessageBox::StandardButton APadrao = QMessageBox::NoButton);
// The message of an error that unwound to the command that started the work, under the
// program's name.
void MostraErro(QWidget* AParent, const QString& ATexto);
// The file and folder choosers never read the files they list (see catalogue/UArquivosCatalogo.h).
// Existing files chosen by the user (several allowed); empty when cancelled.
QStringList AbreArquivos(QWidget* AParent, const QString& ATitulo, const QString& AFiltro);
// A folder chosen by the user, starting at AInicial; empty when cancelled.
QString EscolhePasta(QWidget* AParent, const QString& ATitulo, const QString& AInicial);
// Shows the dialog modally; its result (QDialog::Accepted or Rejected).
int Executa(QDialog& ADialogo);
// Opens the folder in the desktop's file manager; false when it could not be opened (in
// automatic mode: the answer given in advance, else true).
bool AbrePasta(const QString& APasta);

// The window thread's follower of the core's work: its questions (a repository file not
// found: go on?) are error boxes with Yes and No, Yes the default. Progress has no place of
// its own here: a work run off the window's thread shows it where it belongs.
class TPerguntasNaJanela : public TAcompanhamento {
public:
    void Progresso(const QString&, bool) override { }
    bool Pergunta(const QString& ACaption, const QString& AText) override;
};

} // namespace UDialogos
