#include "ui/UDialogos.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QQueue>
#include <QUrl>

namespace UDialogos {

namespace {

struct TEstado {
    bool Automatico = qEnvironmentVariableIntValue("BRIMLOW_DIALOGOS_AUTOMATICOS") == 1;
    QQueue<TResposta> Respostas;
    QList<TPedido> Pedidos;
};

TEstado& Estado()
{
    static TEstado estado;
    return estado;
}

// In automatic mode: records the request and gives the next answer (invalid when none).
QVariant Responde(const TPedido& APedido)
{
    TEstado& estado = Estado();
    estado.Pedidos << APedido;
    if (estado.Respostas.isEmpty())
        return {};
    return estado.Respostas.dequeue()(APedido);
}

} // namespace

void SetAutomatico(bool AAutomatico)
{
    Estado().Automatico = AAutomatico;
}

bool Automatico()
{
    return Estado().Automatico;
}

void SetNextAnswer(const QVariant& AResposta)
{
    SetNextAnswer([AResposta](const TPedido&) { return AResposta; });
}

void SetNextAnswer(TResposta AResposta)
{
    Estado().Respostas.enqueue(std::move(AResposta));
}

int RespostasPendentes()
{
    return int(Estado().Respostas.size());
}

const QList<TPedido>& Pedidos()
{
    return Estado().Pedidos;
}

void LimpaPedidos()
{
    Estado().Pedidos.clear();
    Estado().Respostas.clear();
}

QMessageBox::StandardButton Mensagem(QWidget* AParent, QMessageBox::Icon AIcone, const QString& ATitulo,
    const QString& ATexto, QMessageBox::StandardButtons ABotoes, QMessageBox::StandardButton APadrao)
{
    if (Automatico()) {
        TPedido pedido {TTipoPedido::Mensagem, ATitulo, ATexto, {}, AIcone, nullptr};
        const QVariant resposta = Responde(pedido);
        if (resposta.isValid())
            return static_cast<QMessageBox::StandardButton>(resposta.toInt());
        if (APadrao != QMessageBox::NoButton)
            return APadrao;
        for (int botao = QMessageBox::FirstButton; botao <= QMessageBox::LastButton; botao <<= 1)
            if (ABotoes.testFlag(static_cast<QMessageBox::StandardButton>(botao)))
                return static_cast<QMessageBox::StandardButton>(botao);
        return QMessageBox::NoButton;
    }
    QMessageBox box(AIcone, ATitulo, ATexto, ABotoes, AParent);
    if (APadrao != QMessageBox::NoButton)
        box.setDefaultButton(APadrao);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MostraErro(QWidget* AParent, const QString& ATexto)
{
    Mensagem(AParent, QMessageBox::Critical, QStringLiteral("BrimlowM2"), ATexto);
}

QStringList AbreArquivos(QWidget* AParent, const QString& ATitulo, const QString& AFiltro)
{
    if (Automatico())
        return Responde({TTipoPedido::Arquivos, ATitulo, {}, AFiltro, QMessageBox::NoIcon, nullptr}).toStringList();
    return QFileDialog::getOpenFileNames(AParent, ATitulo, {}, AFiltro);
}

QString EscolhePasta(QWidget* AParent, const QString& ATitulo, const QString& AInicial)
{
    if (Automatico())
        return Responde({TTipoPedido::Pasta, ATitulo, AInicial, {}, QMessageBox::NoIcon, nullptr}).toString();
    return QFileDialog::getExistingDirectory(AParent, ATitulo, AInicial);
}

int Executa(QDialog& ADialogo)
{
    if (Automatico()) {
        const QVariant resposta
            = Responde({TTipoPedido::Dialogo, ADialogo.windowTitle(), {}, {}, QMessageBox::NoIcon, &ADialogo});
        return resposta.isValid() ? resposta.toInt() : int(QDialog::Rejected);
    }
    return ADialogo.exec();
}

bool AbrePasta(const QString& APasta)
{
    if (Automatico()) {
        const QVariant resposta = Responde({TTipoPedido::AbrePasta, {}, APasta, {}, QMessageBox::NoIcon, nullptr});
        return !resposta.isValid() || resposta.toBool();
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(APasta));
}

} // namespace UDialogos
