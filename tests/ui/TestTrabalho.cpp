// Work off the window's thread: its progress and its questions come to the window's thread,
// which keeps running while the work waits; then the main window's generation and the branch
// picker against a real Subversion server with a file missing, the question answered.
#include "JanelasSupport.h"
#include "SvnServer.h"

#include "frame/UConsole.h"
#include "frame/UErros.h"
#include "ui/UBranchListView.h"
#include "ui/UTrabalho.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <optional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Checks TTrabalho, which runs a task on a worker thread with a session of its own. Progress the
// task writes and questions it asks are delivered on the application's thread, which keeps
// processing events while the task blocks. The end callback receives the exception that stopped
// the task, or null. Only one task may run at a time, and a session that cannot log on ends the
// work before the task is called. The second half drives the main window and the branch picker
// against a local Subversion server that holds one package while a script names another that is
// absent, and answers the resulting question with Yes or No. C_ESPERA_MS limits every wait, in
// milliseconds.
constexpr int C_ESPERA_MS = 60000;

// The window thread's follower in these tests: the answers of TPerguntasNaJanela (the
// automatic dialogs), noting the thread each question came on.
class TPerguntasVistas : public UDialogos::TPerguntasNaJanela {
public:
    // Records the calling thread before delegating, so the tests can check that every question was
    // asked on the application's thread.
    bool Pergunta(const QString& ACaption, const QString& AText) override
    {
        Threads << QThread::currentThread();
        return TPerguntasNaJanela::Pergunta(ACaption, AText);
    }
    QList<QThread*> Threads;

private:
    // Declared after Threads, so Threads already exists when FAcompanha is constructed from *this.
    TAcompanha FAcompanha {*this};
};

class TrabalhoTest : public testing::Test {
protected:
    TrabalhoTest() { UDialogos::LimpaPedidos(); }
    ~TrabalhoTest() override { UDialogos::LimpaPedidos(); }
    // Runs ATarefa and waits for its end: what stopped it.
    std::exception_ptr Roda(
        TTrabalho::TTarefa ATarefa, TTrabalho::TProgresso AProgresso = [](const QString&, bool) {})
    {
        // Stays empty until the end callback runs. A null exception_ptr inside means a normal
        // finish, so has_value, not the pointer, marks completion.
        std::optional<std::exception_ptr> fim;
        EXPECT_TRUE(FTrabalho.Inicia(catalogo.Session(), std::move(ATarefa), std::move(AProgresso),
            [&fim](std::exception_ptr AErro) { fim = AErro; }));
        // qWaitFor processes events while it waits, which is what lets queued progress, questions
        // and the end callback reach this thread.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fim.has_value(); }, C_ESPERA_MS));
        // On timeout the result is null, so a hang shows up as the failed wait above rather than
        // as an error.
        return fim.value_or(nullptr);
    }
    TTestCatalogue catalogo;
    TTrabalho FTrabalho;
};

TEST_F(TrabalhoTest, ProgressAndQuestionsComeToTheWindowThreadWhichRunsWhileTheWorkWaits)
{
    TPerguntasVistas perguntas;
    // The answer to the single question the task asks.
    UDialogos::SetNextAnswer(int(QMessageBox::No));
    std::atomic<bool> liberado = false;
    // The timer can only fire if the application's thread keeps running events while the task
    // sleeps in its loop.
    QTimer::singleShot(50, [&] { liberado = true; });
    QThread* threadDaTarefa = nullptr;
    bool conectado = false;
    bool resposta = true;
    QStringList progresso;
    QList<QThread*> threadsDoProgresso;
    const std::exception_ptr erro = Roda(
        [&](TCatalogueSession& ASessao) {
            threadDaTarefa = QThread::currentThread();
            // The task's session must be connected and must be a different object from the
            // fixture's.
            conectado = ASessao.Connected() && &ASessao != &catalogo.Session();
            WriteConsole(u"Baixando"_s, false);
            WriteConsole(u" PKG_A.PCK"_s, true);
            // Goes on only once the window's thread has run its timer.
            for (int i = 0; i < C_ESPERA_MS / 5 && !liberado; ++i)
                QThread::msleep(5);
            // Asked only after the timer has fired or the limit has passed. The call blocks the
            // worker until the answer comes back from the application's thread.
            resposta = Pergunta(u"Erro"_s, u"Arquivo [PKG_A.PCK] não encontrado.\rContinuar?"_s);
        },
        [&](const QString& S, bool ABreakLine) {
            // A trailing bar marks each write that asked for a line break, so the expected list
            // shows which ones did.
            progresso << S + (ABreakLine ? u"|"_s : QString());
            threadsDoProgresso << QThread::currentThread();
        });
    EXPECT_FALSE(erro);
    EXPECT_TRUE(liberado) << "the window's thread ran while the work waited";
    EXPECT_NE(threadDaTarefa, qApp->thread());
    EXPECT_TRUE(conectado) << "the work has a session of its own, logged on";
    EXPECT_EQ(progresso, QStringList({u"Baixando"_s, u" PKG_A.PCK|"_s}));
    // WriteConsole was called on the worker, yet both progress calls ran on the application's
    // thread.
    EXPECT_EQ(threadsDoProgresso, QList<QThread*>({qApp->thread(), qApp->thread()}));
    EXPECT_EQ(perguntas.Threads, QList<QThread*>({qApp->thread()}));
    ASSERT_EQ(UDialogos::Pedidos().size(), 1);
    // The question reached the dialog layer as a critical message with its text unchanged.
    EXPECT_EQ(UDialogos::Pedidos()[0].Icone, QMessageBox::Critical);
    EXPECT_EQ(UDialogos::Pedidos()[0].Texto, u"Arquivo [PKG_A.PCK] não encontrado.\rContinuar?"_s);
    EXPECT_FALSE(resposta) << "the answer given on the window's thread reaches the work";
}

TEST_F(TrabalhoTest, OneWorkAtATimeAndWhatStoppedItReachesTheEnd)
{
    std::atomic<bool> liberado = false;
    std::optional<std::exception_ptr> fim;
    // The task waits on liberado, so it is still running when the second Inicia is tried.
    ASSERT_TRUE(FTrabalho.Inicia(
        catalogo.Session(),
        [&](TCatalogueSession&) {
            for (int i = 0; i < C_ESPERA_MS / 5 && !liberado; ++i)
                QThread::msleep(5);
        },
        [](const QString&, bool) {}, [&fim](std::exception_ptr AErro) { fim = AErro; }));
    EXPECT_TRUE(FTrabalho.Rodando());
    // A second start while one is running is refused, and neither its task nor its end callback
    // ever runs.
    EXPECT_FALSE(FTrabalho.Inicia(
        catalogo.Session(), [](TCatalogueSession&) { ADD_FAILURE() << "a second work ran"; },
        [](const QString&, bool) {}, [](std::exception_ptr) { ADD_FAILURE() << "a second end"; }));
    liberado = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return fim.has_value(); }, C_ESPERA_MS));
    // A task that returns normally ends with a null exception_ptr, and Rodando turns false.
    EXPECT_FALSE(*fim);
    EXPECT_FALSE(FTrabalho.Rodando());

    // Three kinds of throw, each expected to reach the end callback with the message
    // MensagemDoErro gives: an EAbort built from an empty string gives an empty message, and a
    // std::runtime_error gives its what() text.
    const struct {
        const char* Caso;
        TTrabalho::TTarefa Tarefa;
        QString Mensagem;
    } casos[] = {
        {"error of the program", [](TCatalogueSession&) { throw EFileError(u"Sem espaço em /saida"_s); },
            u"Sem espaço em /saida"_s},
        {"cancelled", [](TCatalogueSession&) { throw EAbort(QString()); }, QString()},
        {"other exception", [](TCatalogueSession&) { throw std::runtime_error("falha"); }, u"falha"_s},
    };
    for (const auto& caso : casos) {
        // Roda reuses the same TTrabalho, which also shows that a finished work lets the next one
        // start.
        const std::exception_ptr erro = Roda(caso.Tarefa);
        ASSERT_TRUE(erro) << caso.Caso;
        EXPECT_EQ(MensagemDoErro(erro), caso.Mensagem) << caso.Caso;
    }
}

TEST_F(TrabalhoTest, ACatalogueTheWorkCannotLogOnToStopsItBeforeItRuns)
{
    TCatalogueSession ausente;
    // A path inside a folder that does not exist, so logging on fails.
    ausente.LogonDatabase = QDir(catalogo.Folder()).filePath(u"nao/existe.sqlite"_s);
    std::optional<std::exception_ptr> fim;
    ASSERT_TRUE(FTrabalho.Inicia(
        ausente, [](TCatalogueSession&) { ADD_FAILURE() << "ran without a catalogue"; }, [](const QString&, bool) {},
        [&fim](std::exception_ptr AErro) { fim = AErro; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fim.has_value(); }, C_ESPERA_MS));
    // The end callback still runs, with a non-null error whose message is not empty.
    ASSERT_TRUE(*fim);
    EXPECT_FALSE(MensagemDoErro(*fim).isEmpty());
}

// ---------------------------------------------------------------------------------------
// The windows against a real Subversion server: one object file there, one missing.

QMap<QString, QByteArray> ArquivosDoServidor()
{
    // The one package on the server, with CRLF line ends that are later compared byte for byte.
    // The folder paths end in a slash and have no content.
    QMap<QString, QByteArray> arquivos {{u"trunk/packages/PKG_CLIENTE.PCK"_s, "create package pkg_cliente;\r\n/\r\n"}};
    for (const QString& pasta :
        {u"procedures"_s, u"triggers"_s, u"views"_s, u"views/modelo"_s, u"listasBI"_s, u"java"_s})
        arquivos.insert(u"trunk/"_s + pasta + u"/"_s, {});
    return arquivos;
}

// Only the start of the missing-file question is fixed, so the answers check it with startsWith.
const QString C_PERGUNTA = u"Arquivo [NAO_EXISTE.PCK] não encontrado."_s;

class GeracaoSvnTest : public JanelaFixture {
protected:
    // One server for the whole suite, started before the first test and deleted after the last.
    static void SetUpTestSuite() { Servidor = new TSvnServer(ArquivosDoServidor()); }
    static void TearDownTestSuite()
    {
        delete Servidor;
        Servidor = nullptr;
    }
    GeracaoSvnTest()
    {
        catalogo.AddProject(u"P1"_s);
        catalogo.AddVersion(u"P1"_s, u"2.1.0"_s);
        catalogo.AddScript(u"P1"_s, u"2.1.0"_s, 3, 4, 1, u"@PKG_CLIENTE.PCK;"_s);
        // Two scripts in block 3: the first names the package on the server, and the second names
        // one that is not there, which causes the question.
        catalogo.AddScript(u"P1"_s, u"2.1.0"_s, 3, 4, 2, u"@NAO_EXISTE.PCK;"_s);
        catalogo.SetProjectLocation(u"P1"_s, {{u"CTRUN"_s, Servidor->Url(u"trunk"_s)}});
        // Clears the branch picker's global cache folder name, so a value left by an earlier test
        // does not carry over.
        TFBranchListView::LGlobalCacheFileDirName().clear();
    }
    QString Status() const { return Item<QLabel>("painelMensagem")->text(); }
    // The answer to the missing file's question, noting what the window showed meanwhile.
    UDialogos::TResposta Responde(QMessageBox::StandardButton AResposta)
    {
        // Returns a handler rather than an answer. When it runs, it saves the status text and the
        // override cursor (arrow if there is none) as they are while the question is showing.
        return [this, AResposta](const UDialogos::TPedido& APedido) -> QVariant {
            EXPECT_TRUE(APedido.Texto.startsWith(C_PERGUNTA)) << APedido.Texto.toStdString();
            StatusNaPergunta = Status();
            CursorNaPergunta
                = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            return int(AResposta);
        };
    }

    static TSvnServer* Servidor;
    TPerguntasVistas perguntas;
    QTemporaryDir saida;
    QString StatusNaPergunta;
    Qt::CursorShape CursorNaPergunta = Qt::ArrowCursor;
};

TSvnServer* GeracaoSvnTest::Servidor = nullptr;

TEST_F(GeracaoSvnTest, TheMainWindowAsksOnItsThreadAndGoesOnWithYesOrStopsWithNo)
{
    Abre();
    Combo("comboProjeto")->SetValor(u"P1"_s);
    Combo("comboVersoes")->SetValor(u"2.1.0"_s);
    const QString pasta = QDir::toNativeSeparators(saida.filePath(u"sim"_s) + u"/"_s);

    // Answers are used in order: first the output folder, then the missing-file question.
    UDialogos::SetNextAnswer(saida.filePath(u"sim"_s));
    UDialogos::SetNextAnswer(Responde(QMessageBox::Yes));
    ClicaEEspera("btnGerarScriptChl");
    EXPECT_EQ(perguntas.Threads, QList<QThread*>({qApp->thread()}));
    // A busy cursor was in force while the question showed, and it is gone after the work ends, as
    // checked below.
    EXPECT_EQ(CursorNaPergunta, Qt::BusyCursor);
    EXPECT_FALSE(StatusNaPergunta.isEmpty()) << "the progress is in the status bar while the work waits";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(saida.filePath(u"sim/Script_2.1.0.pdc"_s)));
    // The fetched package is written unchanged, CRLF included.
    EXPECT_EQ(ReadFileBytes(saida.filePath(u"sim/PKG_CLIENTE.PCK"_s)), "create package pkg_cliente;\r\n/\r\n");
    EXPECT_TRUE(Status().startsWith(u"Geração concluída em "_s + pasta)) << Status().toStdString();

    // Clearing before the No run makes the later request count cover only that run.
    UDialogos::LimpaPedidos();
    UDialogos::SetNextAnswer(saida.filePath(u"nao"_s));
    UDialogos::SetNextAnswer(Responde(QMessageBox::No));
    ClicaEEspera("btnGerarScriptChl");
    EXPECT_EQ(perguntas.Threads.size(), 2);
    // Answering No removes the files already fetched into the output folder.
    EXPECT_FALSE(QFileInfo::exists(saida.filePath(u"nao/PKG_CLIENTE.PCK"_s))) << "the files it fetched went";
    EXPECT_EQ(
        Status(), u"Geração interrompida em %1"_s.arg(QDir::toNativeSeparators(saida.filePath(u"nao"_s) + u"/"_s)));
    // The folder and the question only: a cancellation is nobody's error.
    EXPECT_EQ(UDialogos::Pedidos().size(), 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(GeracaoSvnTest, TheWindowRefusesToCloseWhileItsGenerationWaitsForAnAnswer)
{
    TFMain& principal = Abre();
    Combo("comboProjeto")->SetValor(u"P1"_s);
    Combo("comboVersoes")->SetValor(u"2.1.0"_s);
    UDialogos::SetNextAnswer(saida.path());
    // This handler runs while the generation is blocked waiting on it, so close is tried at
    // exactly that moment.
    UDialogos::SetNextAnswer([&](const UDialogos::TPedido&) -> QVariant {
        EXPECT_TRUE(principal.Gerando());
        EXPECT_FALSE(principal.close()) << "closing would leave the work waiting";
        EXPECT_TRUE(principal.isVisible());
        return int(QMessageBox::Yes);
    });
    ClicaEEspera("btnGerarScriptChl");
    EXPECT_EQ(perguntas.Threads.size(), 1);
    // Once the work has ended, closing succeeds.
    EXPECT_TRUE(principal.close());
}

TEST_F(GeracaoSvnTest, TheBranchPickerOfASubversionProjectAsksOnTheWindowThreadAndANoCancelsTheChangelog)
{
    Abre();
    Visualiza(u"P1"_s, u"2.1.0"_s);
    // The branch picker is the first dialog. Its handler queues the next two answers, so they are
    // used by the generation the picker starts.
    UDialogos::SetNextAnswer([this](const UDialogos::TPedido& APedido) -> QVariant {
        auto* picker = qobject_cast<TFBranchListView*>(APedido.Dialogo);
        if (!picker) {
            ADD_FAILURE() << "not the branch picker";
            return int(QDialog::Rejected);
        }
        UDialogos::SetNextAnswer(saida.path());
        UDialogos::SetNextAnswer(Responde(QMessageBox::No));
        picker->show();
        const auto log = [picker] { return picker->Log()->toPlainText(); };
        // Waits, up to the limit, for the picker's log to report the cancellation that the No
        // answer causes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return log().contains(u"Geração cancelada."_s); }, C_ESPERA_MS))
            << log().toStdString();
        EXPECT_FALSE(picker->InWorkingMode());
        EXPECT_TRUE(picker->isVisible()) << "the log stays with what happened";
        picker->findChild<QPushButton*>(u"btnCancel"_s)->click();
        // Returns the result the picker set when Cancel was clicked.
        return picker->result();
    });
    Clica("btnScripts_GerarLiquibase");
    // Every queued answer was used.
    EXPECT_EQ(UDialogos::RespostasPendentes(), 0);
    EXPECT_EQ(perguntas.Threads, QList<QThread*>({qApp->thread()}));
    EXPECT_FALSE(QFileInfo::exists(saida.filePath(u"PKG_CLIENTE.PCK"_s))) << "the files it fetched went";
    // After the cancelled generation, no request to open the output folder was made.
    for (const UDialogos::TPedido& pedido : UDialogos::Pedidos())
        EXPECT_NE(pedido.Tipo, UDialogos::TTipoPedido::AbrePasta);
}

} // namespace
