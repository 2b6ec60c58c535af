#pragma once
// Work of the core off the window's thread, so that the window keeps painting and answering.
//
// The work runs on Qt's thread pool (QtConcurrent) with a catalogue session of its own,
// logged on to the window's catalogue (a catalogue connection is used by one thread only).
// Its progress reaches the window's thread through queued calls; each question it asks is put
// to the window thread's follower (frame/UAcompanhamento.h) on that thread while the work
// waits for the answer; its end, with what stopped it, is handed to the window's thread.
// Because a running work may be waiting for the window's thread, nobody waits for it there:
// a window refuses to close while its work runs, and this object is only destroyed idle.
#include <QFutureWatcher>
#include <QObject>
#include <exception>
#include <functional>

class TCatalogueSession;

// The message of what stopped a work; empty for a cancellation (EAbort), which is nobody's error.
QString MensagemDoErro(std::exception_ptr AErro);

class TTrabalho : public QObject {
    Q_OBJECT
public:
    using TTarefa = std::function<void(TCatalogueSession&)>;
    using TProgresso = std::function<void(const QString& S, bool ABreakLine)>;
    // What stopped the work (the exception it raised), or null when it ended well.
    using TFim = std::function<void(std::exception_ptr AErro)>;

    explicit TTrabalho(QObject* AParent = nullptr);
    ~TTrabalho() override;

    // Starts ATarefa on a pool thread with a session logged on as ASessao; AProgresso and AFim
    // run on this object's thread. Refused (false) while an earlier work runs.
    bool Inicia(const TCatalogueSession& ASessao, TTarefa ATarefa, TProgresso AProgresso, TFim AFim);
    bool Rodando() const { return FRodando; }

signals:
    // A work ended and its AFim ran.
    void Terminou();

private:
    void Termina();

    QFutureWatcher<std::exception_ptr> FVigia;
    TFim FFim;
    bool FRodando = false;
};
