#pragma once
// Questions the core puts to the person using the program. The core never opens a window:
// the window layer installs the asker, and tests install answers of their own.
#include <QString>
#include <functional>

// Shows AText under ACaption with the answers Yes and No; true for Yes.
using TPerguntador = std::function<bool(const QString& ACaption, const QString& AText)>;

// Installs the asker, replacing any; an empty callable removes it.
void SetPerguntador(TPerguntador APerguntador);
// Asks through the installed asker. Without one nobody can answer, and the answer is No.
bool Pergunta(const QString& ACaption, const QString& AText);
