/*
 * Runs the two CSV catalogue commands. Each checks its arguments, opens a session of its own
 * through LogaSessao and calls the catalogue's import or export. It then prints one line per table
 * the call reports, followed by a closing line. A wrong argument count or a blank folder raises
 * EBrimlowError with the usage line before any session is opened.
 */
#include "console/UComandosCsv.h"

#include "catalogue/UCatalogo.h"
#include "catalogue/UCatalogoCsv.h"
#include "frame/UConsole.h"
#include "frame/UErros.h"

using namespace Qt::Literals::StringLiterals;

int TComandoImportaCatalogo::Executa(const QStringList& AArgumentos)
{
    // Two or three arguments: the flag, the folder, and an optional date format that Argumento
    // reads as empty when it is missing. A folder of only spaces is refused.
    if (AArgumentos.size() < 2 || AArgumentos.size() > 3 || AArgumentos[1].trimmed().isEmpty())
        throw EBrimlowError(u"Uso: -IMPORTACATALOGO <pasta> [<formato de data>]"_s);
    TCatalogueSession session;
    LogaSessao(session);
    for (const TArquivoCatalogo& arquivo : ImportaCatalogo(session, AArgumentos[1], Argumento(AArgumentos, 2))) {
        // A table is printed in one of three ways: with no file (an optional table), as a file
        // read with no code page noted, or as a file read in the code page reported.
        if (arquivo.Arquivo.isEmpty())
            WriteConsole(u"%1: sem arquivo (tabela opcional)"_s.arg(arquivo.Tabela), true);
        else if (arquivo.CodePage.isEmpty())
            WriteConsole(u"%1: %2 linhas (%3)"_s.arg(arquivo.Tabela).arg(arquivo.Linhas).arg(arquivo.Arquivo), true);
        else
            WriteConsole(u"%1: %2 linhas (%3, lido em %4)"_s.arg(arquivo.Tabela)
                             .arg(arquivo.Linhas)
                             .arg(arquivo.Arquivo, arquivo.CodePage),
                true);
    }
    WriteConsole(u"Catálogo importado em "_s + session.NomeCatalogo(), true);
    return 0;
}

int TComandoExportaCatalogo::Executa(const QStringList& AArgumentos)
{
    if (AArgumentos.size() != 2 || AArgumentos[1].trimmed().isEmpty())
        throw EBrimlowError(u"Uso: -EXPORTACATALOGO <pasta>"_s);
    TCatalogueSession session;
    LogaSessao(session);
    for (const TArquivoCatalogo& arquivo : ExportaCatalogo(session, AArgumentos[1]))
        WriteConsole(u"%1: %2 linhas"_s.arg(arquivo.Tabela).arg(arquivo.Linhas), true);
    WriteConsole(u"Catálogo exportado para "_s + AArgumentos[1], true);
    return 0;
}
