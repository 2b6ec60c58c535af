#include "ui/UDialogos.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QQueue>
#include <QStyle>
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

// Icons and type names from a file's name and kind alone. The default provider reads the files
// it is shown to find their types, and closing what it opened drops the POSIX locks SQLite
// holds on a catalogue in the folder (catalogue/UArquivosCatalogo.h).
class TIconesSemConteudo : public QAbstractFileIconProvider {
public:
    TIconesSemConteudo()
        : FDisco(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon))
        , FPasta(QApplication::style()->standardIcon(QStyle::SP_DirIcon))
        , FArquivo(QApplication::style()->standardIcon(QStyle::SP_FileIcon))
    {
    }

    QIcon icon(IconType ATipo) const override
    {
        switch (ATipo) {
        case Computer:
        case Drive: return FDisco;
        case File: return FArquivo;
        default: return FPasta;
        }
    }
    QIcon icon(const QFileInfo& AInfo) const override
    {
        if (AInfo.isRoot())
            return FDisco;
        return AInfo.isDir() ? FPasta : FArquivo;
    }
    QString type(const QFileInfo& AInfo) const override
    {
        if (AInfo.isRoot())
            return QStringLiteral("Unidade");
        if (AInfo.isDir())
            return QStringLiteral("Pasta");
        const QString sufixo = AInfo.suffix().toUpper();
        return sufixo.isEmpty() ? QStringLiteral("Arquivo") : QStringLiteral("Arquivo %1").arg(sufixo);
    }

private:
    QIcon FDisco;
    QIcon FPasta;
    QIcon FArquivo;
};

// A file or folder chooser of this program: Qt's own dialog (a platform's dialog would find
// the files' types by its own means) with the icons above. The listing reaches the dialog's
// model through the event loop, so no file has been asked about before the icons are set.
class TDialogoArquivos {
public:
    TDialogoArquivos(QWidget* AParent, const QString& ATitulo, const QString& APasta, QFileDialog::FileMode AModo,
        const QString& AFiltro = {})
        : FDialogo(AParent, ATitulo)
    {
        FDialogo.setObjectName(QStringLiteral("dialogoArquivos"));
        FDialogo.setOption(QFileDialog::DontUseNativeDialog);
        FDialogo.setIconProvider(&FIcones);
        FDialogo.setFileMode(AModo);
        FDialogo.setOption(QFileDialog::ShowDirsOnly, AModo == QFileDialog::Directory);
        if (!AFiltro.isEmpty())
            FDialogo.setNameFilter(AFiltro);
        if (!APasta.isEmpty())
            FDialogo.setDirectory(APasta);
    }

    // In automatic mode: the request (its text the starting folder given), carrying the dialog,
    // answered in advance; else the dialog shown. The chosen paths, none when cancelled.
    QStringList Escolhe(TTipoPedido ATipo, const QString& APasta, const QString& AFiltro)
    {
        if (Automatico()) {
            const QVariant resposta
                = Responde({ATipo, FDialogo.windowTitle(), APasta, AFiltro, QMessageBox::NoIcon, &FDialogo});
            FDialogo.hide();
            return resposta.toStringList();
        }
        return FDialogo.exec() == QDialog::Accepted ? FDialogo.selectedFiles() : QStringList();
    }

private:
    // Declared first: the dialog's model uses it until the dialog is gone.
    TIconesSemConteudo FIcones;
    QFileDialog FDialogo;
};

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
    Mensagem(AParent, QMessageBox::Critical, QStringLiteral("Brimlow"), ATexto);
}

QStringList AbreArquivos(QWidget* AParent, const QString& ATitulo, const QString& AFiltro)
{
    TDialogoArquivos dialogo(AParent, ATitulo, {}, QFileDialog::ExistingFiles, AFiltro);
    return dialogo.Escolhe(TTipoPedido::Arquivos, {}, AFiltro);
}

QString EscolhePasta(QWidget* AParent, const QString& ATitulo, const QString& AInicial)
{
    TDialogoArquivos dialogo(AParent, ATitulo, AInicial, QFileDialog::Directory);
    return dialogo.Escolhe(TTipoPedido::Pasta, AInicial, {}).value(0);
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

bool TPerguntasNaJanela::Pergunta(const QString& ACaption, const QString& AText)
{
    return Mensagem(
               nullptr, QMessageBox::Critical, ACaption, AText, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

} // namespace UDialogos
