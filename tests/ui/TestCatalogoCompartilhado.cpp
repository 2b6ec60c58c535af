// The desktop all day beside build jobs on the same catalogue file: a file dialog listing the
// catalogue's folder keeps SQLite's locks, so console runs between the desktop's writes
// neither hide those writes nor damage the file.
#include "JanelasSupport.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using UDialogos::TPedido;
using UDialogos::TTipoPedido;

quint64 Inode(const QString& AArquivo)
{
    struct stat info { };
    EXPECT_EQ(::stat(QFile::encodeName(AArquivo).constData(), &info), 0) << AArquivo.toStdString();
    return quint64(info.st_ino);
}

// Whether the system lists a POSIX lock of this process on the inode.
bool Bloqueado(quint64 AInode)
{
    QFile lista("/proc/locks");
    EXPECT_TRUE(lista.open(QIODevice::ReadOnly));
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    for (const QByteArray& linha : lista.readAll().split('\n')) {
        const QList<QByteArray> campos = linha.simplified().split(' ');
        if (campos.size() >= 6 && campos[1] == "POSIX" && campos[4] == pid
            && campos[5].endsWith(':' + QByteArray::number(AInode)))
            return true;
    }
    return false;
}

class CatalogoCompartilhado : public JanelaFixture {
protected:
    CatalogoCompartilhado()
    {
        catalogo.AddProject("P");
        catalogo.AddVersion("P", "1.0.0");
        console.WriteSettings("[SESSAO]\nLogonDatabase=" + catalogo.File() + "\n");
    }
    void Roda(const QStringList& AArgumentos) const
    {
        const TExeSandbox::TResult resultado = console.Run(AArgumentos);
        EXPECT_EQ(resultado.ExitCode, 0) << resultado.Err.toStdString();
    }
    QStringList Erros() const
    {
        QStringList erros;
        for (const TPedido& pedido : UDialogos::Pedidos())
            if (pedido.Icone == QMessageBox::Critical)
                erros << pedido.Texto;
        return erros;
    }
    TExeSandbox console;
};

TEST_F(CatalogoCompartilhado, AFileDialogOnTheCatalogueFolderKeepsTheLocksAcrossConsoleAndDesktopWrites)
{
    Abre();
    ASSERT_NE(Visualiza("P", "1.0.0"), nullptr);
    const quint64 inode = Inode(catalogo.File());
    ASSERT_TRUE(Bloqueado(inode));

    // "Incluir Arq." with an empty script box: the chooser lists the catalogue's folder in
    // detail (types and icons of every file), and is cancelled.
    bool listou = false;
    UDialogos::SetNextAnswer([&](const TPedido& APedido) -> QVariant {
        auto* dialogo = qobject_cast<QFileDialog*>(APedido.Dialogo);
        EXPECT_EQ(APedido.Tipo, TTipoPedido::Arquivos);
        if (!dialogo)
            return {};
        auto* modelo = dialogo->findChild<QFileSystemModel*>();
        EXPECT_NE(modelo, nullptr);
        if (!modelo)
            return {};
        QSignalSpy carregou(modelo, &QFileSystemModel::directoryLoaded);
        dialogo->setViewMode(QFileDialog::Detail);
        dialogo->setDirectory(catalogo.Folder());
        dialogo->show();
        listou = carregou.wait(20000);
        QCoreApplication::processEvents();
        return QStringList();
    });
    Clica("btnScript_Incluir_load");
    ASSERT_TRUE(listou);
    EXPECT_TRUE(Bloqueado(inode)) << "listing the folder dropped SQLite's locks";

    Roda({"-LOCALIZAR", "x"});
    // A desktop write: an empty statement script.
    Clica("btnScript_Incluir");
    Roda({"-NOVAVERSAO", "P", "1.0.1", "1.0.0"});
    Clica("btnScript_Incluir");
    EXPECT_TRUE(Bloqueado(inode));
    EXPECT_EQ(Erros(), QStringList());

    main.reset();
    catalogo.Session().LogOff();
    TCatalogueSession depois;
    depois.LogonDatabase = catalogo.File();
    depois.LogOn();
    TCatalogueQuery integridade(depois, "Integridade", "PRAGMA integrity_check");
    integridade.Open();
    EXPECT_EQ(integridade.FieldAsString("integrity_check"), "ok");
    TCatalogueQuery scripts(depois, "Scripts",
        "SELECT COUNT(*) AS N FROM SCRSCRI WHERE CIDPROJ = 'P' AND CIDVERS = '1.0.0' AND CIDBLOC = 2");
    scripts.Open();
    EXPECT_EQ(scripts.FieldAsInteger("N"), 2) << "both desktop writes are in the catalogue";
    TCatalogueQuery versoes(depois, "Versoes", "SELECT CIDVERS FROM SCRVERS WHERE CIDVERS = '1.0.1'");
    versoes.Open();
    EXPECT_FALSE(versoes.Eof()) << "the console's write is in the catalogue";
}

} // namespace
