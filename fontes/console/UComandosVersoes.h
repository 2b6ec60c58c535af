#pragma once
// Console commands for build jobs that keep the catalogue: the list of versions, a new version
// with its frame, and the occurrence search.
#include "catalogue/UOcorrencias.h"
#include "console/UComandos.h"

// -LISTAVERSOES [<project>]: the versions of every project, or of the one named, newest first,
// one per line: project, version, situation and required version, tab-separated.
class TComandoListaVersoes : public TComandoConsole {
public:
    int Executa(const QStringList& AArgumentos) override;
};

// -NOVAVERSAO <project> <version> [<required version>]: creates the version as the desktop's
// "Nova Versão" does (the row, then its start and end frame), in one transaction.
class TComandoNovaVersao : public TComandoConsole {
public:
    int Executa(const QStringList& AArgumentos) override;
};

// -LOCALIZAR <text> [1|2|3]: the matches of the search, one per line, tab-separated in the
// columns of the "Ocorrências" window; line breaks and tabs inside a value read "\n" and "\t".
class TComandoLocalizar : public TComandoConsole {
public:
    int Executa(const QStringList& AArgumentos) override;
};

// One match as -LOCALIZAR prints it (without the line end).
QString LinhaOcorrencia(const TOcorrencia& AOcorrencia);
