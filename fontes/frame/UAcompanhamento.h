#pragma once
// Who follows the core's work: the progress lines it writes and the questions it puts to the
// person using the program. The core never opens a window and is never handed a callable
// shared between threads: each thread runs its work under a follower of its own, installed
// for as long as the work runs (the window layer installs one that answers on the window's
// thread; tests install answers of their own).
#include <QString>

class TAcompanhamento {
public:
    virtual ~TAcompanhamento() = default;
    // A piece of progress text; ABreakLine when it ends a line.
    virtual void Progresso(const QString& S, bool ABreakLine) = 0;
    // AText under ACaption with the answers Yes and No; true for Yes.
    virtual bool Pergunta(const QString& ACaption, const QString& AText) = 0;
};

// Makes AAcompanhamento the follower of the calling thread's work while this object lives;
// the thread's earlier follower comes back when it goes. Lives on the thread it was made on.
class TAcompanha {
public:
    explicit TAcompanha(TAcompanhamento& AAcompanhamento);
    ~TAcompanha();
    TAcompanha(const TAcompanha&) = delete;
    TAcompanha& operator=(const TAcompanha&) = delete;

private:
    TAcompanhamento* FAnterior;
};

// The calling thread's follower, or null.
TAcompanhamento* AcompanhamentoAtual();

// Asks the calling thread's follower. Without one nobody can answer, and the answer is No.
bool Pergunta(const QString& ACaption, const QString& AText);
