#include "ui/UTrabalho.h"

#include "catalogue/UCatalogo.h"
#include "frame/UAcompanhamento.h"
#include "frame/UErros.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {

// The follower of a work on the pool: forwards its progress to the window's thread and asks
// its questions there, waiting for the answer.
class TAcompanhamentoNaJanela : public TAcompanhamento {
public:
    TAcompanhamentoNaJanela(QObject* AJanela, TTrabalho::TProgresso AProgresso)
        : FJanela(AJanela)
        , FProgresso(std::move(AProgresso))
    {
    }
    void Progresso(const QString& S, bool ABreakLine) override
    {
        // Queued on the window's object: a line still on its way when the object goes is dropped.
        QMetaObject::invokeMethod(
            FJanela, [progresso = FProgresso, S, ABreakLine] { progresso(S, ABreakLine); }, Qt::QueuedConnection);
    }
    bool Pergunta(const QString& ACaption, const QString& AText) override
    {
        bool resposta = false;
        QMetaObject::invokeMethod(
            FJanela, [&] { resposta = ::Pergunta(ACaption, AText); }, Qt::BlockingQueuedConnection);
        return resposta;
    }

private:
    QObject* FJanela;
    TTrabalho::TProgresso FProgresso;
};

std::exception_ptr Roda(const QString& ALogon, const QString& AUsuario, const QString& ASenha,
    const TTrabalho::TTarefa& ATarefa, TAcompanhamentoNaJanela& AAcompanhamento)
{
    const TAcompanha acompanha(AAcompanhamento);
    try {
        TCatalogueSession sessao;
        sessao.LogonDatabase = ALogon;
        sessao.LogonUsername = AUsuario;
        sessao.LogonPassword = ASenha;
        sessao.LogOn();
        ATarefa(sessao);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

QString MensagemDoErro(std::exception_ptr AErro)
{
    try {
        std::rethrow_exception(AErro);
    } catch (const EAbort&) {
        return {};
    } catch (const EBrimlowError& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
}

TTrabalho::TTrabalho(QObject* AParent)
    : QObject(AParent)
{
    connect(&FVigia, &QFutureWatcherBase::finished, this, &TTrabalho::Termina);
}

TTrabalho::~TTrabalho()
{
    // Only reached idle (see the header); the wait covers a work whose end is still queued.
    FVigia.waitForFinished();
}

bool TTrabalho::Inicia(const TCatalogueSession& ASessao, TTarefa ATarefa, TProgresso AProgresso, TFim AFim)
{
    if (FRodando)
        return false;
    FRodando = true;
    FFim = std::move(AFim);
    FVigia.setFuture(
        QtConcurrent::run([logon = ASessao.LogonDatabase, usuario = ASessao.LogonUsername,
                              senha = ASessao.LogonPassword, tarefa = std::move(ATarefa),
                              acompanhamento = TAcompanhamentoNaJanela(this, std::move(AProgresso))]() mutable {
            return Roda(logon, usuario, senha, tarefa, acompanhamento);
        }));
    return true;
}

void TTrabalho::Termina()
{
    FRodando = false;
    const TFim fim = std::exchange(FFim, {});
    fim(FVigia.result());
    emit Terminou();
}
