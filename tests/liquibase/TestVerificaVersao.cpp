// The checks of a version before its release, one by one over small inputs: the findings the
// report lists, their lines, and the schema validator.
#include "catalogue/UVersoes.h"
#include "frame/UTexto.h"
#include "liquibase/LiquibaseTestSupport.h"
#include "liquibase/UEsquemaLiquibase.h"
#include "liquibase/UVerificaVersao.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// Lets gtest print a finding in a failed expectation as the report's own line, so an EXPECT_EQ
// mismatch over TAchado values shows readable text.
void PrintTo(const TAchado& AAchado, std::ostream* AOut)
{
    *AOut << LinhaAchado(AAchado).toStdString();
}

namespace {

// Gives the checked script the id "ERP_3.1.0_<block>_<order>", so Script(2, 4, ...) has id
// "ERP_3.1.0_2_4"; the expectations below spell ids out by this rule. The last two fields are left
// empty and set to "user01".
TScriptVerificado Script(qint64 ABloco, qint64 AOrdem, TTipoScript ATipo, const QString& ATexto)
{
    return {ABloco, AOrdem, u"ERP_3.1.0_%1_%2"_s.arg(ABloco).arg(AOrdem), ATipo, ATexto, {}, u"user01"_s};
}

// Keeps only the messages, in order, so a case can compare what was found without restating block,
// order and id for each finding.
QStringList Mensagens(const QList<TAchado>& AAchados)
{
    QStringList mensagens;
    for (const TAchado& achado : AAchados)
        mensagens << achado.Mensagem;
    return mensagens;
}

// One SQL*Plus case: Nome names the test instance, Texto is the script's text, and Mensagens holds
// the messages expected in order. An empty list means the text must pass.
struct TCasoSqlPlus {
    const char* Nome;
    const char* Texto;
    QStringList Mensagens;
};

// Prints only the case's name, which keeps gtest's parameter dump short.
void PrintTo(const TCasoSqlPlus& ACaso, std::ostream* AOut)
{
    *AOut << ACaso.Nome;
}

class VerificaSqlPlus : public testing::TestWithParam<TCasoSqlPlus> { };

// Each case runs as block 2, order 4. Besides the messages, every finding must be of kind SqlPlus
// with that block, order and id; the loop copies the finding's own message into the expected
// value, so only those fields are compared there.
TEST_P(VerificaSqlPlus, ReportsWhatSqlPlusWouldNotRunAsWritten)
{
    const TScriptVerificado script = Script(2, 4, TTipoScript::DML, QString::fromUtf8(GetParam().Texto));
    QList<TAchado> achados;
    // The empty third argument is the object file name; with it empty, the messages carry no
    // "Arquivo ..." prefix, unlike the object case below.
    VerificaTextoSqlPlus(script, script.Texto, {}, achados);
    EXPECT_EQ(Mensagens(achados), GetParam().Mensagens);
    for (const TAchado& achado : achados)
        EXPECT_EQ(achado, (TAchado {TTipoAchado::SqlPlus, 2, 4, u"ERP_3.1.0_2_4"_s, achado.Mensagem}));
}

// The first case is a clean text with a PL/SQL block closed by "/" and a PROMPT line; each other
// case has one fault. The lambda names each instance after Nome, so names must be unique and valid
// gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Textos, VerificaSqlPlus,
    testing::Values(TCasoSqlPlus {"Clean", "update t set a = 1;\nbegin\n  p;\nend;\n/\nPROMPT ok\n", {}},
        TCasoSqlPlus {"StatementWithoutSemicolon", "update t set a = 1;\ndelete from t",
            {u"Falta \";\" no comando. Comando: delete from t"_s}},
        TCasoSqlPlus {"BlockWithoutSlash", "begin\n  p;\nend;", {u"Falta / no fim do comando. Comando: begin"_s}},
        TCasoSqlPlus {"BlankLineLeavesStatementUnrun", "update t\n\n   set a = 1;",
            {u"o comando sem terminador antes de uma linha em branco não é executado pelo SQL*Plus: update t"_s}},
        TCasoSqlPlus {"QuoteNeverClosed", "insert into t values ('a);\n",
            {u"texto entre aspas (') não fechado até o fim do script."_s}},
        TCasoSqlPlus {"CommentNeverClosed", "commit;\n/* fim", {u"comentário /* não fechado até o fim do script."_s}}),
    [](const testing::TestParamInfo<TCasoSqlPlus>& AInfo) { return std::string(AInfo.param.Nome); });

TEST(VerificaVersao, NamesTheObjectFileOfAFinding)
{
    QList<TAchado> achados;
    // Passing the file name makes the message start with "Arquivo PKG_A.pck: ". As in
    // "BlockWithoutSlash", only the command's first line, "create package p is", is quoted.
    VerificaTextoSqlPlus(
        Script(3, 1, TTipoScript::Objeto, u"PKG_A.pck"_s), u"create package p is\nend;"_s, u"PKG_A.pck"_s, achados);
    EXPECT_EQ(Mensagens(achados),
        QStringList({u"Arquivo PKG_A.pck: Falta / no fim do comando. Comando: create "
                     "package p is"_s}));
}

// Blocks 2/2 appear three times, yet exactly one Liquibase finding with id ERP_3.1.0_2_2 is
// expected: the repeated id is reported once, not once per extra copy.
TEST(VerificaVersao, ReportsEverySecondScriptOfAnId)
{
    const QList<TScriptVerificado> scripts
        = {Script(2, 1, TTipoScript::DML, u"a;"_s), Script(2, 2, TTipoScript::DML, u"b;"_s),
            Script(2, 2, TTipoScript::DML, u"c;"_s), Script(2, 2, TTipoScript::DML, u"d;"_s)};
    QList<TAchado> achados;
    VerificaIdsRepetidos(scripts, achados);
    ASSERT_EQ(achados.size(), 1);
    EXPECT_EQ(achados[0].Tipo, TTipoAchado::Liquibase);
    EXPECT_EQ(achados[0].Id, u"ERP_3.1.0_2_2"_s);
}

// A frame case: the version's scripts in run order and the exact findings expected, compared whole
// with EXPECT_EQ.
struct TCasoMoldura {
    const char* Nome;
    QList<TScriptVerificado> Scripts;
    QList<TAchado> Achados;
};

void PrintTo(const TCasoMoldura& ACaso, std::ostream* AOut)
{
    *AOut << ACaso.Nome;
}

// Fixtures for the frame cases: the version check at block 1 order 1, TextoBloqueiaSistema at 1/2,
// a body in block 2 and the closing script in block 6. The others put these out of place or alter
// their text.
const TScriptVerificado Validacao = Script(1, 1, TTipoScript::DDL, TextoValidaVersao(TMoldura::Criacao));
const TScriptVerificado Bloqueio = Script(1, 2, TTipoScript::DDL, TextoBloqueiaSistema());
const TScriptVerificado Corpo = Script(2, 1, TTipoScript::DML, u"update t set a = 1;"_s);
const TScriptVerificado Fechamento = Script(6, 1, TTipoScript::DDL, TextoFimVersao());
const TScriptVerificado DepoisDoFim = Script(6, 2, TTipoScript::DML, u"commit;"_s);
const TScriptVerificado BloqueioPrimeiro = Script(1, 1, TTipoScript::DDL, TextoBloqueiaSistema());
// The column's name as a person may type it.
const TScriptVerificado ValidacaoMisturada
    = Script(1, 1, TTipoScript::DDL, TextoValidaVersao(TMoldura::Criacao).replace(u"CVERSCFG"_s, u"CversCfg"_s));
// The column is lower-cased here and mixed-case in ValidacaoMisturada, so "ColumnInAnyCase" shows
// the frame is recognised whatever the case of CVERSCFG.
const TScriptVerificado FechamentoMisturado
    = Script(6, 1, TTipoScript::DDL, TextoFimVersao().replace(u"CVERSCFG"_s, u"cverscfg"_s));
// The Recriacao form of the version check, placed second after BloqueioPrimeiro, so the check is
// found but is not first.
const TScriptVerificado ValidacaoRecriada = Script(1, 2, TTipoScript::DML, TextoValidaVersao(TMoldura::Recriacao));

class VerificaMolduraCaso : public testing::TestWithParam<TCasoMoldura> { };

// Compares the full findings, block, order and id included, not only the messages.
TEST_P(VerificaMolduraCaso, WantsTheVersionCheckFirstAndTheClosingScriptLast)
{
    QList<TAchado> achados;
    VerificaMoldura(GetParam().Scripts, achados);
    EXPECT_EQ(achados, GetParam().Achados);
}

// "Missing" gives version-wide findings with block 0, order 0 and an empty id. "OutOfPlace"
// reports each misplaced script at its own block and order, and names the script that runs before
// or after it.
INSTANTIATE_TEST_SUITE_P(Molduras, VerificaMolduraCaso,
    testing::Values(TCasoMoldura {"Whole", {Validacao, Bloqueio, Corpo, Fechamento}, {}},
        TCasoMoldura {"ColumnInAnyCase", {ValidacaoMisturada, Bloqueio, Corpo, FechamentoMisturado}, {}},
        TCasoMoldura {"Missing", {Corpo},
            {{TTipoAchado::Versao, 0, 0, {},
                 u"A versão não tem o script de validação de versão (---VALIDA VERSÃO DO CFGGERA), que barra uma "
                 "base anterior à versão requerida."_s},
                {TTipoAchado::Versao, 0, 0, {},
                    u"A versão não tem o script de fechamento (---RECOMPILA ..., grava a versão em CFGGERA)."_s}}},
        TCasoMoldura {"OutOfPlace", {BloqueioPrimeiro, ValidacaoRecriada, Corpo, Fechamento, DepoisDoFim},
            {{TTipoAchado::Versao, 1, 2, u"ERP_3.1.0_1_2"_s,
                 u"O script de validação de versão não é o primeiro da versão: o script ERP_3.1.0_1_1 roda antes "
                 "dele."_s},
                {TTipoAchado::Versao, 6, 1, u"ERP_3.1.0_6_1"_s,
                    u"O script de fechamento não é o último da versão: o script ERP_3.1.0_6_2 roda depois dele."_s}}}),
    [](const testing::TestParamInfo<TCasoMoldura>& AInfo) { return std::string(AInfo.param.Nome); });

// In windows-1252, "ç", "ã", "–" and "€" have a place, so the first text yields nothing. In the
// second, "→" appears twice but is listed once, in order of first appearance, and the emoji
// outside the BMP is named as a single character. UTF-8 holds them all.
TEST(VerificaVersao, NamesTheCharactersTheCodePageCannotHoldOnce)
{
    TCodePage& cp1252 = CodePageFor(u"windows-1252"_s);
    EXPECT_EQ(CaracteresSemLugar(cp1252, u"Atenção: versão 3 – ok €"_s), QStringList());
    const QStringList caracteres = CaracteresSemLugar(cp1252, u"seta → e → e ✓ e 😀 fim"_s);
    EXPECT_EQ(caracteres, QStringList({u"→"_s, u"✓"_s, u"😀"_s}));
    EXPECT_EQ(MensagemSemLugar(u"windows-1252"_s, u"no script"_s, caracteres),
        u"A codificação de saída windows-1252 não tem \"→\" (U+2192), \"✓\" (U+2713), \"😀\" (U+1F600) no "
        "script: vira \"?\" nos arquivos gerados."_s);
    EXPECT_EQ(CaracteresSemLugar(CodePageFor(u"UTF-8"_s), u"→ ✓ 😀"_s), QStringList());
}

// The plain line keeps tab and newline as they are, while the TSV form escapes them as "\t" and
// "\n" so each finding stays one row. Version-wide findings leave block, order and id empty, and a
// zero block with an order prints "Ordem 4". The last check ties the header count to the column
// count.
TEST(VerificaVersao, WritesAFindingAsALineAndAsTabSeparatedColumns)
{
    const TAchado script {TTipoAchado::SqlPlus, 2, 3, u"ERP_3.1.0_2_3"_s, u"Falta \";\"\tno comando.\nLinha 2"_s};
    EXPECT_EQ(LinhaAchado(script), u"Bloco 2, ordem 3, ERP_3.1.0_2_3 [SQL*Plus]: Falta \";\"\tno comando.\nLinha 2"_s);
    EXPECT_EQ(LinhaAchadoTsv(script), u"2\t3\tERP_3.1.0_2_3\tSQL*Plus\tFalta \";\"\\tno comando.\\nLinha 2"_s);
    const TAchado versao {TTipoAchado::Versao, 0, 0, {}, u"Sem moldura."_s};
    EXPECT_EQ(LinhaAchado(versao), u"Versão [Versão]: Sem moldura."_s);
    EXPECT_EQ(LinhaAchadoTsv(versao), u"\t\t\tVersão\tSem moldura."_s);
    const TAchado entrada {TTipoAchado::Saida, 0, 4, C_ID_CHANGELOG, u"x"_s};
    EXPECT_EQ(LinhaAchado(entrada), u"Ordem 4, ChangeLog [Saída]: x"_s);
    EXPECT_EQ(TitulosAchado().size(), ColunasAchado(entrada).size());
}

// A stored changeSet passes without an id and with an empty xmlns and schemaName. Malformed XML
// then gives one complaint, a different root element is named, and a schema refusal quotes the
// validator's message for runAlways="sim".
TEST(VerificaVersao, TakesAStoredChangeSetAsTheWriterWritesIt)
{
    // Without an id (the writer sets it), with the editor's empty marks (the writer drops them).
    EXPECT_EQ(QueixasDoChangeSet(u"<changeSet dbms=\"oracle\" author=\"user01\" context=\"release, %_VERSAO_%\" "
                                 "runAlways=\"false\" failOnError=\"true\" xmlns=\"\"><preConditions "
                                 "onFailMessage=\"x\" onFail=\"MARK_RAN\"><tableExists schemaName=\"\" "
                                 "tableName=\"T\"/></preConditions></changeSet>"_s,
                  u"ERP_3.1.0_2_1"_s),
        QStringList());
    EXPECT_EQ(QueixasDoChangeSet(u"<changeSet author=\"a\"><comment>sem fim</changeSet>"_s, u"X"_s).size(), 1);
    EXPECT_TRUE(QueixasDoChangeSet(u"<changeSet author=\"a\"><comment>sem fim</changeSet>"_s, u"X"_s)
                    .value(0)
                    .startsWith(u"O changeSet gravado não é um XML bem formado: "_s));
    EXPECT_EQ(QueixasDoChangeSet(u"<preConditions/>"_s, u"X"_s),
        QStringList({u"O XML gravado não é um changeSet, e sim um preConditions."_s}));
    const QStringList recusado = QueixasDoChangeSet(u"<changeSet author=\"a\" runAlways=\"sim\"/>"_s, u"X"_s);
    ASSERT_EQ(recusado.size(), 1);
    EXPECT_TRUE(recusado[0].startsWith(u"O esquema do Liquibase 3.1 recusa o changeSet gravado: Element 'changeSet', "
                                       "attribute 'runAlways': 'sim'"_s))
        << recusado[0].toStdString();
}

// Marks are matched case-sensitively, so %_versao_% is unknown, and each unknown mark is listed
// once, in first-appearance order. A quoted mark right after LIKE (or LIKE N'...') counts as a
// pattern, while one after a concatenation is still checked.
TEST(VerificaVersao, FindsMarksNoMacroExpandsButNotLikePatterns)
{
    const QStringList conhecidas = {u"%_VERSAO_%"_s, u"%_PROJETO_%"_s};
    EXPECT_EQ(
        MacrosDesconhecidas(u"'%_VERSAO_%' '%_VERSAO_ERRADA_%' %_versao_% %_VERSAO_ERRADA_% %_PROJETO_%"_s, conhecidas),
        QStringList({u"%_VERSAO_ERRADA_%"_s, u"%_versao_%"_s}));
    EXPECT_EQ(MacrosDesconhecidas(u"select * from t where a like '%_TMP_%' and b LIKE N'x%_Y_%'"_s, conhecidas),
        QStringList());
    EXPECT_EQ(MacrosDesconhecidas(u"like 'a' || '%_TMP_%'"_s, conhecidas), QStringList({u"%_TMP_%"_s}));
}

TEST(EsquemaLiquibase, TakesAValidChangelogAndNamesTheLineOfAFault)
{
    const QByteArray inicio = "<databaseChangeLog xmlns=\"http://www.liquibase.org/xml/ns/dbchangelog\">\n";
    const QByteArray valido = inicio
        + "  <changeSet id=\"a\" author=\"b\" runAlways=\"true\">\n    <sqlFile path=\"x.pdc\"/>\n  </changeSet>\n"
          "</databaseChangeLog>\n";
    EXPECT_EQ(ValidaEsquemaLiquibase(valido), QList<TQueixaEsquema>());

    const QList<TQueixaEsquema> queixas = ValidaEsquemaLiquibase(inicio
        + "  <changeSet id=\"a\" author=\"b\">\n    <sqlFile path=\"x.pdc\"/>\n  </changeSet>\n"
          "  <changeSet id=\"c\" runAlways=\"sim\">\n  </changeSet>\n</databaseChangeLog>\n");
    ASSERT_EQ(queixas.size(), 2) << queixas.value(0).Mensagem.toStdString();
    EXPECT_EQ(queixas[0].Linha, 5);
    EXPECT_TRUE(queixas[0].Mensagem.contains(u"runAlways"_s)) << queixas[0].Mensagem.toStdString();
    EXPECT_TRUE(queixas[1].Mensagem.contains(u"author"_s)) << queixas[1].Mensagem.toStdString();

    const QList<TQueixaEsquema> malFormado = ValidaEsquemaLiquibase(inicio + "<changeSet>\n</databaseChangeLog>");
    ASSERT_EQ(malFormado.size(), 1);
    EXPECT_EQ(malFormado[0].Linha, 3);
}

} // namespace
