/*
 * Keeps one process-wide asker that Pergunta calls, answering No while none is installed.
 */
#include "frame/UPergunta.h"

namespace {
TPerguntador LPerguntador;
}

void SetPerguntador(TPerguntador APerguntador)
{
    LPerguntador = std::move(APerguntador);
}

bool Pergunta(const QString& ACaption, const QString& AText)
{
    return LPerguntador && LPerguntador(ACaption, AText);
}
