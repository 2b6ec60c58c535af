/*
 * Runs the version and search commands. Each checks its argument count and logs a session on,
 * read-only for the listing and the search and writable for a new version. It then hands the work
 * to TVersoes or SearchSQL. The listing and the search print tab-separated lines through
 * LinhaTabulada, which passes each value through EmUmaLinha so that no value splits a line or a
 * column.
 */
#include "console/UComandosVersoes.h"

#include "catalogue/UCatalogo.h"
#include "catalogue/UOcorrencias.h"
#include "catalogue/UVersoes.h"
#include "console/UComandos.h"
#include "frame/UConsole.h"
#include "frame/UErros.h"
#include "frame/UTexto.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One line of tab-separated values, each on one line.
QString LinhaTabulada(const QStringList& AColunas)
{
    QStringList linha;
    for (const QString& coluna : AColunas)
        linha << EmUmaLinha(coluna);
    return linha.join(u'\t');
}

} // namespace

QString LinhaOcorrencia(const TOcorrencia& AOcorrencia)
{
    return LinhaTabulada({AOcorrencia.Versao, AOcorrencia.Projeto, AOcorrencia.Bloco, AOcorrencia.Tipo,
        AOcorrencia.Usuario, AOcorrencia.Chamado.toString(), AOcorrencia.Demanda.toString(), AOcorrencia.Comando});
}

int TComandoListaVersoes::Executa(const QStringList& AArgumentos)
{
    if (AArgumentos.size() > 2)
        throw EBrimlowError(u"Uso: -LISTAVERSOES [<projeto>]"_s);
    TCatalogueSession session;
    LogaSessao(session, true);
    // The whole listing is gathered and written in one WriteStdout call; an empty list writes
    // nothing and still returns 0.
    QByteArray linhas;
    // A missing project argument reads as empty, and trimming makes a blank one empty too, so both
    // pass an empty project name.
    for (const TVersao& versao : TVersoes(session).ListaVersoes(Argumento(AArgumentos, 1).trimmed()))
        linhas += (LinhaTabulada({versao.Projeto, versao.Id, versao.Situacao, versao.Dependencia}) + u'\n').toUtf8();
    WriteStdout(linhas);
    return 0;
}

int TComandoNovaVersao::Executa(const QStringList& AArgumentos)
{
    // Three or four arguments: project and version are required. When the required version is
    // absent, Dependencia is empty.
    if (AArgumentos.size() < 3 || AArgumentos.size() > 4)
        throw EBrimlowError(u"Uso: -NOVAVERSAO <projeto> <versão> [<versão requerida>]"_s);
    TCatalogueSession session;
    LogaSessao(session);
    TVersao versao;
    versao.Projeto = AArgumentos[1];
    versao.Id = AArgumentos[2];
    versao.Dependencia = Argumento(AArgumentos, 3);
    TVersoes(session).CriaVersao(versao);
    WriteConsole(u"Versão %1 criada no projeto %2."_s.arg(versao.Id, versao.Projeto), true);
    return 0;
}

int TComandoLocalizar::Executa(const QStringList& AArgumentos)
{
    if (AArgumentos.size() < 2 || AArgumentos.size() > 3)
        throw EBrimlowError(u"Uso: -LOCALIZAR <texto> [1|2|3]"_s);
    // Without a third argument the search is C_CONTEM. With one, the argument must parse as an
    // integer between C_CONTEM and C_TERMINA; a non-number such as "x" raises the error below.
    int opcao = C_CONTEM;
    if (AArgumentos.size() == 3) {
        bool numero = false;
        opcao = AArgumentos[2].toInt(&numero);
        if (!numero || opcao < C_CONTEM || opcao > C_TERMINA)
            throw EBrimlowError(u"Opção de busca inválida: %1 (1 Contém, 2 Começa, 3 Termina)"_s.arg(AArgumentos[2]));
    }
    // A blank search text returns 0 before any session is opened, so nothing is printed.
    if (AArgumentos[1].trimmed().isEmpty())
        return 0;
    TCatalogueSession session;
    LogaSessao(session, true);
    // Written in blocks: a search may list many thousand occurrences.
    QByteArray bloco;
    SearchSQL(session, AArgumentos[1], opcao, [&bloco](const TOcorrencia& AOcorrencia) {
        bloco += (LinhaOcorrencia(AOcorrencia) + u'\n').toUtf8();
        // Once the buffer reaches 64 KiB it is written and emptied. The write after SearchSQL
        // returns sends the remainder, which may be empty.
        if (bloco.size() >= 64 * 1024) {
            WriteStdout(bloco);
            bloco.clear();
        }
    });
    WriteStdout(bloco);
    return 0;
}
