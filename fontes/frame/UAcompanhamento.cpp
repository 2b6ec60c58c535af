/*
 * Keeps one follower pointer per thread. TAcompanha saves the previous pointer, installs its own
 * and puts the saved one back when destroyed, so nested installations unwind in reverse order.
 */
#include "frame/UAcompanhamento.h"

namespace {
thread_local TAcompanhamento* LAcompanhamento = nullptr;
}

TAcompanha::TAcompanha(TAcompanhamento& AAcompanhamento)
    : FAnterior(LAcompanhamento)
{
    LAcompanhamento = &AAcompanhamento;
}

TAcompanha::~TAcompanha()
{
    LAcompanhamento = FAnterior;
}

TAcompanhamento* AcompanhamentoAtual()
{
    return LAcompanhamento;
}

bool Pergunta(const QString& ACaption, const QString& AText)
{
    TAcompanhamento* const acompanhamento = AcompanhamentoAtual();
    // With no follower installed, the short-circuit answers No without asking anyone.
    return acompanhamento && acompanhamento->Pergunta(ACaption, AText);
}
