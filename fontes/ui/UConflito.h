#pragma once
// What the user is told when a write finds its row changed or deleted by someone else, and
// the choice then offered.
#include <QString>

class QWidget;

// The row is still there: asks whether to apply the user's edit over the row as it is now
// (true) or keep the other person's (false, the default).
bool ReaplicaSobreOutro(QWidget* AParent);
// The row is gone, or (AComplemento) what was done instead of the write.
void AvisaAlteradoPorOutro(QWidget* AParent, const QString& AComplemento);
