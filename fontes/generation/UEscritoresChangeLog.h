#pragma once
// The writers of the change-log outputs over the version and its entries: the change-log
// script (PL/SQL that records the entries in the catalogue of the database it runs on) and the
// release notes of one language. Each writes into a text file its caller opened and commits.
#include "frame/UTexto.h"
#include "generation/UVersaoLida.h"

#include <QString>
#include <vector>

// One active change-log entry, as the change-log outputs use it.
struct TEntradaChangeLog {
    qint64 NORDECHGL = 0;
    QString CTIPOCHGL;
    QString CMODUCHGL;
    QString CCLIECHGL;
    qint64 ATENDIMENTO = 0;
    qint64 TAREFA = 0;
    QString CCOMECHGL;
    QString CCMESCHGL;
    QString TipoCHGL;
};

// Changelogs_<version>.pdc: the opening block, one IncluiCHL call per entry (the Spanish text
// the Portuguese one while it waits for its translation), the notice to the users when there
// are entries, COMMIT.
void EscreveScriptChangeLog(
    TArquivoTexto& AArquivo, const TVersaoLida& AVersao, const std::vector<TEntradaChangeLog>& AEntradas);
// Changelogs_<version>.<pt|es>.txt: the version's line, then each entry as "- <kind>: " and
// its text, the following lines of a text indented.
void EscreveNotas(TArquivoTexto& AArquivo, const TVersaoLida& AVersao, const std::vector<TEntradaChangeLog>& AEntradas,
    bool APortugues);
