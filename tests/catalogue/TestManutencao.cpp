// Inserting, posting, ordering and deleting scripts and change-log entries on a real
// catalogue file, without any window.
#include "catalogue/UManutencao.h"

#include "catalogue/UArtefatosLinhas.h"

#include "frame/UErros.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Fixed insert time. The insert tests expect it back in DDATASCRI and DDATACHGL.
const QDateTime Quando(QDate(2025, 4, 7), QTime(9, 30, 15));

// Every case runs on both catalogue dialects.
class ManutencaoTest : public testing::TestWithParam<TDialetoTeste> {
protected:
    void SetUp() override
    {
        PULA_SEM_SERVIDOR(GetParam());
        catalogo = std::make_unique<TTestCatalogue>(GetParam());
        manutencao = std::make_unique<TManutencaoArtefatos>(catalogo->Session(), "PROJ", "1.0.0");
        catalogo->AddProject("PROJ");
        catalogo->AddVersion("PROJ", "1.0.0");
        // Version 2.0.0 exists so that rows of another version can be seen left out of orders and
        // swaps.
        catalogo->AddVersion("PROJ", "2.0.0");
    }

    // "order:situation:text" of the block's scripts, in order (the text breaking ties).
    QStringList Ordens(int ABloco)
    {
        // Ties are broken by text, so two rows of the same order, such as an inactive twin, always
        // come back in the same sequence.
        return catalogo->Rows("SELECT NORDESCRI, CSITUSCRI, CSCRISCRI FROM SCRSCRI WHERE CIDPROJ = 'PROJ'"
                              " AND CIDVERS = '1.0.0' AND CIDBLOC = :B ORDER BY NORDESCRI, CSCRISCRI",
            {"NORDESCRI", "CSITUSCRI", "CSCRISCRI"}, {{"B", ABloco}});
    }

    QStringList OrdensCL()
    {
        return catalogo->Rows("SELECT NORDECHGL, CSITUCHGL, CCMESCHGL FROM SCRCHGL WHERE CIDPROJ = 'PROJ'"
                              " AND CIDVERS = '1.0.0' ORDER BY NORDECHGL",
            {"NORDECHGL", "CSITUCHGL", "CCMESCHGL"});
    }

    // Adds a raw row with any order and situation, bypassing IncluiScript. This lets tests build
    // gaps, duplicate orders and inactive rows.
    void Script(int ABloco, int AOrdem, const QString& ATexto, const QString& ASituacao = "A")
    {
        catalogo->AddScript("PROJ", "1.0.0", ABloco, 1, AOrdem, ATexto, {{"CSITUSCRI", ASituacao}});
    }

    // Moves the script (entry) of the order as a fresh list shows it, with its neighbour there.
    TResultadoOrdem MoveScript(int ABloco, int AOrdem, int AFator)
    {
        // Mimics a window with a fresh list: finds the first row with that block and order, asks
        // VizinhoScript for its neighbour in the direction of AFator, and passes both positions.
        // The neighbour is nullopt when VizinhoScript finds none.
        const std::vector<TLinhaScript> linhas = LeScripts(catalogo->Session(), "PROJ", "1.0.0");
        const auto atual = std::find_if(linhas.begin(), linhas.end(),
            [&](const TLinhaScript& l) { return l.Bloco == ABloco && l.Ordem == AOrdem; });
        EXPECT_NE(atual, linhas.end()) << AOrdem;
        const TLinhaScript* vizinho = VizinhoScript(linhas, *atual, AFator);
        return manutencao->OrdenaScript(
            ABloco, atual->Posicao(), vizinho ? std::optional<TPosicao>(vizinho->Posicao()) : std::nullopt, AFator);
    }

    TResultadoOrdem MoveCL(int AOrdem, int AFator)
    {
        const std::vector<TLinhaChangeLog> linhas = LeChangeLogs(catalogo->Session(), "PROJ", "1.0.0");
        const auto atual
            = std::find_if(linhas.begin(), linhas.end(), [&](const TLinhaChangeLog& l) { return l.Ordem == AOrdem; });
        EXPECT_NE(atual, linhas.end()) << AOrdem;
        // Same as MoveScript, but change-log entries are matched by order alone and their
        // neighbour comes from VizinhoChangeLog.
        const TLinhaChangeLog* vizinho = VizinhoChangeLog(linhas, *atual, AFator);
        return manutencao->OrdenaCL(
            atual->Posicao(), vizinho ? std::optional<TPosicao>(vizinho->Posicao()) : std::nullopt, AFator);
    }

    // Deletes the row as its window would, with what it reads of it.
    TResultadoGravacao ExcluiScript(const TIdentidade& ALinha)
    {
        // The read values come from the row as it is now, so the delete's comparison matches
        // unless the row is missing.
        return manutencao->ExcluiScript(ALinha, LeScript(catalogo->Session(), ALinha)->Editavel());
    }

    TResultadoGravacao ExcluiCL(const TIdentidade& ALinha)
    {
        return manutencao->ExcluiCL(ALinha, LeChangeLog(catalogo->Session(), ALinha)->Editavel());
    }

    std::unique_ptr<TTestCatalogue> catalogo;
    std::unique_ptr<TManutencaoArtefatos> manutencao;
};

INSTANTIATE_TEST_SUITE_P(Dialetos, ManutencaoTest, testing::ValuesIn(DialetosTeste), NomeDialeto);

TEST_P(ManutencaoTest, NextOrderCountsEveryRowOfTheBlockAndStartsAtOne)
{
    // An empty block and an empty change log both start at order 1.
    EXPECT_EQ(manutencao->BuscaMaxOrdem(2), 1);
    EXPECT_EQ(manutencao->BuscaMaxOrdemCL(), 1);
    Script(2, 3, "a");
    Script(2, 7, "inactive", "I");
    Script(3, 20, "other block");
    catalogo->AddScript("PROJ", "2.0.0", 2, 1, 50, "other version");
    catalogo->AddChangeLog("PROJ", "1.0.0", 4, "N", {}, "x", {{"CSITUCHGL", "I"}});
    // Block 2 holds orders 3 and 7, with 7 inactive, so the next order is 8. Block 3's 20 gives
    // 21, and block 4 is empty, so it gives 1. The 50 in version 2.0.0 is ignored. The inactive
    // entry at 4 still counts, giving 5.
    EXPECT_EQ(manutencao->BuscaMaxOrdem(2), 8);
    EXPECT_EQ(manutencao->BuscaMaxOrdem(3), 21);
    EXPECT_EQ(manutencao->BuscaMaxOrdem(4), 1);
    EXPECT_EQ(manutencao->BuscaMaxOrdemCL(), 5);
}

TEST_P(ManutencaoTest, InsertedScriptCarriesEveryColumn)
{
    Script(3, 4, "x.pck");
    const TIdentidade rowId
        = manutencao->IncluiScript({TTipoScript::Objeto, TBloco::Objetos, "pack.pck", 123, 456}, Quando, "ESTACAO01");
    const QStringList colunas {"CIDPROJ", "CIDVERS", "CIDBLOC", "CIDTIPS", "NORDESCRI", "DDATASCRI", "CLOGIUSUA",
        "CSCRISCRI", "CSITUSCRI", "ATENDIMENTO", "TAREFA", "XML"};
    const QString linha = "SELECT SCRSCRI.*, COALESCE(LIQUIBASE_CHANGESET_XML, 'nulo') XML FROM SCRSCRI"
                          " WHERE CIDBLOC = 3 AND NORDESCRI = 5";
    // The new script takes order 5, one past the existing 4. It carries Atendimento 123, Tarefa
    // 456 and the insert time, and its changeSet is null, shown as nulo.
    EXPECT_EQ(catalogo->Rows(linha, colunas),
        QStringList {"PROJ:1.0.0:3:4:5:2025-04-07 09:30:15:ESTACAO01:pack.pck:A:123:456:nulo"});
    // The identity it returned addresses the new row.
    EXPECT_EQ(ExcluiScript(rowId), TResultadoGravacao::Gravado);
    EXPECT_TRUE(catalogo->Rows(linha, colunas).isEmpty());
    EXPECT_EQ(Ordens(3), QStringList {"4:A:x.pck"});
}

TEST_P(ManutencaoTest, EmptyTextsBecomePlaceholders)
{
    manutencao->IncluiScript({TTipoScript::DML, TBloco::Corpo, "", 0, 0}, Quando, "W");
    manutencao->IncluiChangeLog({TTipoChangeLog::Correcao, "", 7, 8}, Quando, "W");
    // Empty texts are stored as placeholder texts, not as empty strings.
    EXPECT_EQ(Ordens(2), QStringList {"1:A:---INFORME AQUI O SEU SCRIPT---"});
    EXPECT_EQ(OrdensCL(), QStringList {"1:A:---INFORME AQUI O SEU COMENTARIO---"});
}

TEST_P(ManutencaoTest, InsertedEntryCarriesEveryColumn)
{
    const TIdentidade rowId
        = manutencao->IncluiChangeLog({TTipoChangeLog::Melhoria, "linha 1\nlinha 2", 11, 22}, Quando, "W");
    const QStringList colunas {"NORDECHGL", "CTIPOCHGL", "DDATACHGL", "CLOGIUSUA", "CMODUCHGL", "CCLIECHGL",
        "CSITUCHGL", "ATENDIMENTO", "TAREFA", "PT"};
    const QString linha = "SELECT SCRCHGL.*, COALESCE(CCOMECHGL, 'nulo') PT FROM SCRCHGL";
    // CMODUCHGL is stored empty, CCLIECHGL gets "<Cliente>", and the Portuguese comment is null.
    // The two-line comment goes to CCMESCHGL intact.
    EXPECT_EQ(catalogo->Rows(linha, colunas), QStringList {"1:M:2025-04-07 09:30:15:W::<Cliente>:A:11:22:nulo"});
    EXPECT_EQ(OrdensCL(), QStringList {"1:A:linha 1\nlinha 2"});
    EXPECT_EQ(ExcluiCL(rowId), TResultadoGravacao::Gravado);
    EXPECT_TRUE(OrdensCL().isEmpty());
}

TEST_P(ManutencaoTest, DeletingTheHighestOrderLetsTheNextInsertReuseItButKeepsOtherGaps)
{
    const TIdentidade a = manutencao->IncluiScript({TTipoScript::DML, TBloco::Corpo, "a", 0, 0}, Quando, "W");
    manutencao->IncluiScript({TTipoScript::DML, TBloco::Corpo, "b", 0, 0}, Quando, "W");
    const TIdentidade c = manutencao->IncluiScript({TTipoScript::DML, TBloco::Corpo, "c", 0, 0}, Quando, "W");
    // Orders 1, 2 and 3 were given. Deleting 3 and 1 leaves b alone at 2, so the next insert takes
    // 2 plus 1, which is 3, and order 1 stays empty.
    ExcluiScript(c);
    ExcluiScript(a);
    manutencao->IncluiScript({TTipoScript::DML, TBloco::Corpo, "d", 0, 0}, Quando, "W");
    EXPECT_EQ(Ordens(2), (QStringList {"2:A:b", "3:A:d"}));
}

TEST_P(ManutencaoTest, SwapMovesTheScriptPastItsActiveNeighbourAndDragsInactiveRowsAlong)
{
    Script(2, 1, "a");
    Script(2, 2, "inactive between", "I");
    Script(2, 3, "b");
    Script(2, 3, "inactive twin of b", "I");
    Script(2, 5, "c");
    Script(3, 2, "other block");
    // a at 1 skips the inactive row at 2 and swaps with b, the next active row, at 3. b takes 1
    // and a takes 3. The inactive twin sharing b's old order 3 moves with b to 1, while the
    // inactive row at 2 keeps its order.
    EXPECT_EQ(MoveScript(2, 1, +1), TResultadoOrdem::Movido);
    EXPECT_EQ(Ordens(2), (QStringList {"1:A:b", "1:I:inactive twin of b", "2:I:inactive between", "3:A:a", "5:A:c"}));
    EXPECT_EQ(Ordens(3), QStringList {"2:A:other block"});
    // c at 5 moving up swaps with a, now the active row at 3, so c takes 3 and a takes 5.
    EXPECT_EQ(MoveScript(2, 5, -1), TResultadoOrdem::Movido);
    EXPECT_EQ(Ordens(2), (QStringList {"1:A:b", "1:I:inactive twin of b", "2:I:inactive between", "3:A:c", "5:A:a"}));
}

TEST_P(ManutencaoTest, SwapAtTheEndsOfABlockChangesNothing)
{
    Script(2, 1, "a");
    Script(2, 2, "b");
    Script(2, 3, "inactive after the last", "I");
    Script(3, 9, "next block");
    const QStringList antes = Ordens(2);
    struct TCaso {
        int Ordem;
        int Fator;
    };
    // The first row moving up and the last active row moving down have no neighbour. An inactive
    // row after the last does not count as one.
    for (const TCaso caso : {TCaso {1, -1}, TCaso {2, +1}}) {
        EXPECT_EQ(MoveScript(2, caso.Ordem, caso.Fator), TResultadoOrdem::SemVizinho) << caso.Ordem;
        EXPECT_EQ(Ordens(2), antes);
    }
    // A block's only row has no neighbour in either direction, even though block 2 has rows.
    EXPECT_EQ(MoveScript(3, 9, +1), TResultadoOrdem::SemVizinho);
    EXPECT_EQ(MoveScript(3, 9, -1), TResultadoOrdem::SemVizinho);
}

TEST_P(ManutencaoTest, ChangeLogSwapIgnoresInactiveNeighbours)
{
    catalogo->AddChangeLog("PROJ", "1.0.0", 1, "N", {}, "a");
    catalogo->AddChangeLog("PROJ", "1.0.0", 2, "N", {}, "inactive", {{"CSITUCHGL", "I"}});
    catalogo->AddChangeLog("PROJ", "1.0.0", 4, "M", {}, "b");
    catalogo->AddChangeLog("PROJ", "2.0.0", 3, "M", {}, "other version");
    // b at 4 moving up skips the inactive entry at 2 and swaps with a at 1. The 2.0.0 entry at 3
    // is never considered.
    EXPECT_EQ(MoveCL(4, -1), TResultadoOrdem::Movido);
    EXPECT_EQ(OrdensCL(), (QStringList {"1:A:b", "2:I:inactive", "4:A:a"}));
    // a at 4 is now last of its version, and b at 1 is first, so both moves return SemVizinho and
    // change nothing.
    EXPECT_EQ(MoveCL(4, +1), TResultadoOrdem::SemVizinho);
    EXPECT_EQ(MoveCL(1, -1), TResultadoOrdem::SemVizinho);
    EXPECT_EQ(OrdensCL(), (QStringList {"1:A:b", "2:I:inactive", "4:A:a"}));
}

TEST_P(ManutencaoTest, FailedSwapLeavesEveryOrderAsItWas)
{
    Script(2, 1, "a");
    Script(2, 2, "b");
    // A row already parked at the temporary order makes the catalogue refuse the first update.
    catalogo->Session().Execute("CREATE UNIQUE INDEX SCRSCRI_UNICA ON SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, NORDESCRI)");
    Script(2, 999999, "parked");
    // The throw leaves both swapped rows and the parked row at their old orders. None of the
    // swap's updates stays written.
    EXPECT_THROW(MoveScript(2, 1, +1), ECatalogueError);
    EXPECT_EQ(Ordens(2), (QStringList {"1:A:a", "2:A:b", "999999:A:parked"}));
}

TEST_P(ManutencaoTest, PostingWritesTheChangedColumnsOfOneRow)
{
    const TIdentidade script = manutencao->IncluiScript({TTipoScript::DML, TBloco::Corpo, "old", 1, 2}, Quando, "W");
    manutencao->IncluiScript({TTipoScript::DML, TBloco::Corpo, "untouched", 1, 2}, Quando, "W");
    const TScriptEditavel lido {1, 2, "old", {}};
    // The read values match the row, so the post writes Atendimento as null and Tarefa as 99 on
    // that row only. The "untouched" script, which holds the same values, keeps them.
    EXPECT_EQ(manutencao->GravaScript(script, lido, {QVariant(), 99, "new", {}}), TResultadoGravacao::Gravado);
    EXPECT_EQ(Ordens(2), (QStringList {"1:A:new", "2:A:untouched"}));
    EXPECT_EQ(
        catalogo->Rows("SELECT COALESCE(ATENDIMENTO, -1) A, TAREFA FROM SCRSCRI WHERE NORDESCRI = 1", {"A", "TAREFA"}),
        QStringList {"-1:99"});

    const TIdentidade entry = manutencao->IncluiChangeLog({TTipoChangeLog::Nova, "x", 0, 0}, Quando, "W");
    const TChangeLogEditavel clLido {"N", 0, 0, "", "x", {}};
    // Every column changes here: type, both numbers, module and comment are all written.
    EXPECT_EQ(manutencao->GravaChangeLog(entry, clLido, {"C", 5, 6, "Folha", "y", {}}), TResultadoGravacao::Gravado);
    EXPECT_EQ(catalogo->Rows("SELECT CTIPOCHGL, ATENDIMENTO, TAREFA, CMODUCHGL, CCMESCHGL FROM SCRCHGL",
                  {"CTIPOCHGL", "ATENDIMENTO", "TAREFA", "CMODUCHGL", "CCMESCHGL"}),
        QStringList {"C:5:6:Folha:y"});
    EXPECT_EQ(ExcluiCL(entry), TResultadoGravacao::Gravado);
    EXPECT_TRUE(OrdensCL().isEmpty());
}

TEST_P(ManutencaoTest, PortugueseCommentIsPostedAndAnEmptyOneIsStoredAsNull)
{
    const TIdentidade entry = manutencao->IncluiChangeLog({TTipoChangeLog::Nova, "es", 0, 0}, Quando, "W");
    const auto portugues
        = [&] { return catalogo->Rows("SELECT COALESCE(CCOMECHGL, '<nulo>') PT FROM SCRCHGL", {"PT"}); };
    // The empty Portuguese comment of the read copy matches the null stored at insert, so this
    // post goes through.
    manutencao->GravaChangeLog(entry, {"N", 0, 0, "", "es", {}}, {"N", 0, 0, "", "es", "pt linha 2"});
    EXPECT_EQ(portugues(), QStringList {"pt linha 2"});
    // Posting an empty Portuguese comment stores null, which the query shows as <nulo>.
    manutencao->GravaChangeLog(entry, {"N", 0, 0, "", "es", "pt linha 2"}, {"N", 0, 0, "", "es", ""});
    EXPECT_EQ(portugues(), QStringList {"<nulo>"});
}

// Line ends inside a text are stored as they come: CR LF stays CR LF.
TEST_P(ManutencaoTest, PostedTextsKeepTheirLineEnds)
{
    const TIdentidade script = manutencao->IncluiScript({TTipoScript::DML, TBloco::Corpo, "a", 0, 0}, Quando, "W");
    manutencao->GravaScript(script, {0, 0, "a", {}}, {0, 0, "linha 1\r\nlinha 2\nlinha 3\r\n", {}});
    // The text is read back exactly as posted, whereas ScriptDoArquivo below turns CR LF into LF.
    EXPECT_EQ(LeScript(catalogo->Session(), script)->Script, "linha 1\r\nlinha 2\nlinha 3\r\n");
}

// Undo is a post of the values before the edit over the values posted: it writes only while
// the row still holds what was posted.
TEST_P(ManutencaoTest, UndoGivesBackTheRowOnlyWhileItHoldsThePostedValues)
{
    const TIdentidade script = manutencao->IncluiScript({TTipoScript::DML, TBloco::Corpo, "antes", 1, 2}, Quando, "W");
    const TScriptEditavel antes {1, 2, "antes", {}};
    const TScriptEditavel depois {QVariant(), 2, "antes", {}};
    ASSERT_EQ(manutencao->GravaScript(script, antes, depois), TResultadoGravacao::Gravado);
    // The undo passes the posted values as read. The row still holds them, so Atendimento goes
    // back to 1.
    EXPECT_EQ(manutencao->GravaScript(script, depois, antes), TResultadoGravacao::Gravado);
    EXPECT_EQ(catalogo->Rows("SELECT ATENDIMENTO FROM SCRSCRI", {"ATENDIMENTO"}), QStringList {"1"});

    // Changed by someone else since: nothing is written.
    manutencao->GravaScript(script, antes, {1, 2, "alterado por outro", {}});
    // The undo claims "meu texto" was posted, but the row holds the other user's text. It returns
    // Alterado and writes nothing.
    EXPECT_EQ(manutencao->GravaScript(script, {1, 2, "meu texto", {}}, antes), TResultadoGravacao::Alterado);
    EXPECT_EQ(Ordens(2), QStringList {"1:A:alterado por outro"});
    ExcluiScript(script);
    // Once the row is deleted, the undo returns Excluido.
    EXPECT_EQ(manutencao->GravaScript(script, {1, 2, "alterado por outro", {}}, antes), TResultadoGravacao::Excluido);
    EXPECT_TRUE(Ordens(2).isEmpty());

    const TIdentidade entry = manutencao->IncluiChangeLog({TTipoChangeLog::Nova, "es", 3, 4}, Quando, "W");
    const TChangeLogEditavel clAntes {"N", 3, 4, "", "es", QVariant()};
    const TChangeLogEditavel clDepois {"N", 3, 4, "", "es", "novo pt"};
    manutencao->GravaChangeLog(entry, clAntes, clDepois);
    // Undoing the new Portuguese comment writes the null back.
    EXPECT_EQ(manutencao->GravaChangeLog(entry, clDepois, clAntes), TResultadoGravacao::Gravado);
    EXPECT_EQ(catalogo->Rows("SELECT COALESCE(CCOMECHGL, '<nulo>') PT, CCMESCHGL FROM SCRCHGL", {"PT", "CCMESCHGL"}),
        QStringList {"<nulo>:es"});
    // The row already holds clAntes, so an undo that expects clDepois no longer matches.
    EXPECT_EQ(manutencao->GravaChangeLog(entry, clDepois, clAntes), TResultadoGravacao::Alterado) << "already restored";
}

TEST_P(ManutencaoTest, ServerClockIsReadFromTheCatalogue)
{
    const QDateTime agora = GetDataBanco(catalogo->Session());
    ASSERT_TRUE(agora.isValid());
    // The catalogue clock must be within 5 seconds of the local one, which assumes both run on
    // machines with close clocks.
    EXPECT_LE(qAbs(agora.secsTo(QDateTime::currentDateTime())), 5);
}

TEST(AnaliseScript, TerminatorWarnings)
{
    const struct {
        const char* Texto;
        const char* Aviso;
    } casos[] = {
        {"select 1 from dual;", "Falta / no fim do comando."},
        {"begin null; end;\n/", ""},
        {"begin null; end;\n/\n  \n", ""},
        {"exec proc\n/", "Falta \";\" no comando."},
        {"", "Falta \";\" no comando."},
        {"update t set a = 1;\n/\ndelete t;", "Falta / no fim do comando."},
        {"select 'a/b' from dual;", "Falta / no fim do comando."},
    };
    // A statement ending in a semicolon needs a trailing slash. A block ending in a slash passes,
    // even with blank lines after it. A slash without a semicolon gets the semicolon warning, and
    // so does an empty text. A later statement without its own slash is flagged. A slash inside
    // the text is not taken as the terminator.
    for (const auto& caso : casos)
        EXPECT_EQ(AnaliseScript(caso.Texto), QString::fromUtf8(caso.Aviso)) << caso.Texto;
}

TEST(ScriptDoArquivo, RepositoryFilesAreNamedNotRead)
{
    const struct {
        const char* Caminho;
        const char* Script;
    } casos[] = {
        {"/nowhere/pkg_vendas.pck", "pkg_vendas.pck"},
        {"/nowhere/lib.jar", "#<cmd>plugin lua -LOADJAVA lib.jar</cmd><file>lib.jar</file>"},
        {"/nowhere/Classe.Class", "#<cmd>plugin lua -LOADJAVA Classe.Class</cmd><file>Classe.Class</file>"},
        {"/nowhere/jar.sql", "jar.sql"},
    };
    // None of these paths exist, so object files are only named. .pck and .sql give the file name
    // alone, while .jar and .Class give a command line. The preset "stale" must come back empty.
    for (const auto& caso : casos) {
        QString erros = "stale";
        EXPECT_EQ(ScriptDoArquivo(TTipoScript::Objeto, caso.Caminho, erros), QString::fromUtf8(caso.Script));
        EXPECT_TRUE(erros.isEmpty());
    }
}

TEST(ScriptDoArquivo, OtherTypesReadTheFileAndCheckItsTerminators)
{
    const QTemporaryDir dir;
    const struct {
        QByteArray Bytes;
        QString Script;
        QString Aviso;
    } casos[] = {
        {"update t set a = 1;\r\n", "update t set a = 1;", "Falta / no fim do comando."},
        {"begin\r\n  x;\r\nend;\r\n/\r\n", "begin\n  x;\nend;\n/", ""},
        {"\xEF\xBB\xBFselect 'ação' from dual;\n/", "select 'ação' from dual;\n/", ""},
        {"select 'a\xE7\xE3o' from dual;\n/", "select 'ação' from dual;\n/", ""},
    };
    int n = 0;
    // Each case is written to its own file before being read as DML. CR LF becomes LF, a trailing
    // line end is dropped, and a leading BOM is removed. The fourth case's bytes are not UTF-8 yet
    // give the same script as the third case.
    for (const auto& caso : casos) {
        const QString file = dir.filePath(QString("s%1.sql").arg(++n));
        WriteFile(file, caso.Bytes);
        QString erros;
        EXPECT_EQ(ScriptDoArquivo(TTipoScript::DML, file, erros), caso.Script) << n;
        EXPECT_EQ(erros, caso.Aviso) << n;
    }
    QString erros;
    // A file that does not exist throws EFileError instead of returning a warning.
    EXPECT_THROW(ScriptDoArquivo(TTipoScript::DDL, dir.filePath("missing.sql"), erros), EFileError);
}

TEST(ScriptDigitado, ObjectScriptsNeedTheFileExtensionAndOnlyStatementsMayBeEmpty)
{
    const struct {
        TTipoScript Tipo;
        const char* Script;
        bool Recusado;
    } casos[] = {
        {TTipoScript::Objeto, "pkg_vendas", true},
        {TTipoScript::Objeto, "pkg_vendas.pck", false},
        {TTipoScript::Objeto, "pasta.x/pkg_vendas", true},
        {TTipoScript::DML, "update t set a = 1", false},
        {TTipoScript::Usuario, "sem_extensao", false},
    };
    // Typed object scripts need an extension in the file name itself. A dot in a folder name does
    // not count. DML and Usuario scripts are taken without an extension.
    for (const auto& caso : casos)
        EXPECT_EQ(!TManutencaoArtefatos::RecusaScriptDigitado(caso.Tipo, caso.Script).isEmpty(), caso.Recusado)
            << caso.Script;
    EXPECT_TRUE(TManutencaoArtefatos::AceitaScriptVazio(TTipoScript::PLSQL));
    EXPECT_FALSE(TManutencaoArtefatos::AceitaScriptVazio(TTipoScript::Objeto));
    EXPECT_FALSE(TManutencaoArtefatos::AceitaScriptVazio(TTipoScript::Usuario));
}

TEST(ScriptDigitado, FileNamesWithBlanksAreRefusedWithTheirWarningLine)
{
    // The warning line starts with two spaces and names the file. A name without blanks gives an
    // empty warning.
    EXPECT_EQ(TManutencaoArtefatos::AvisoNomeArquivo("meu pacote.pck"),
        QString::fromUtf8("  Arq. meu pacote.pck:  não pode contar espaços em branco"));
    EXPECT_TRUE(TManutencaoArtefatos::AvisoNomeArquivo("meu_pacote.pck").isEmpty());
}

} // namespace
