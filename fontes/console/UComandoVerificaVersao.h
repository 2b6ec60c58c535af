#pragma once
// -VERIFICAVERSAO <project> <version> [<branch>] [--tsv]: the check of a version before its
// release, one finding per line. Status 0 when nothing is found, 3 when something is.
#include "console/UComandos.h"

// The status of a check that found something.
inline constexpr int C_STATUS_ACHADOS = 3;

class TComandoVerificaVersao : public TComandoConsole {
public:
    int Executa(const QStringList& AArgumentos) override;
};
