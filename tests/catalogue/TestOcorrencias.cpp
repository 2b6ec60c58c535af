// The occurrence search on a real catalogue (a file, and a database on the server): word
// splitting, the three options, the five compared columns, case ignored for accented letters,
// wildcards kept, quotes and backslashes harmless.
#include "catalogue/UMaiusculas.h"
#include "catalogue/UOcorrencias.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(SeparaPalavras, BlanksSeparateAndQuotesKeepAPhrase)
{
    const struct {
        QString Texto;
        QStringList Palavras;
    } casos[] = {
        {u"um"_s, {u"um"_s}},
        {u"  um   dois\tTRÊS "_s, {u"um"_s, u"dois"_s, u"TRÊS"_s}},
        {u"\"set x = 1\" delete"_s, {u"set x = 1"_s, u"delete"_s}},
        {u"a\"b c\"d e"_s, {u"ab cd"_s, u"e"_s}},
        {u"\"sem fim"_s, {u"sem fim"_s}},
        {u"\"\" x"_s, {u"x"_s}},
        {u"50% d'Ávila c:\\tmp a_b"_s, {u"50%"_s, u"d'Ávila"_s, u"c:\\tmp"_s, u"a_b"_s}},
        {u"   "_s, {}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(SeparaPalavras(caso.Texto), caso.Palavras) << caso.Texto.toStdString();
}

TEST(PadraoBusca, OneOptionPerPlaceOfTheWord)
{
    EXPECT_EQ(PadraoBusca(u"x"_s, 1), u"%x%"_s);
    EXPECT_EQ(PadraoBusca(u"x"_s, 2), u"x%"_s);
    EXPECT_EQ(PadraoBusca(u"x"_s, 3), u"%x"_s);
    EXPECT_EQ(PadraoBusca(u"x"_s, 7), u"%x"_s);
}

TEST(MaiusculasUtf8, EveryAlphabetAndInvalidBytesKept)
{
    EXPECT_EQ(MaiusculasUtf8("atenção, ñandú; Ärger ωμέγα 12x"), "ATENÇÃO, ÑANDÚ; ÄRGER ΩΜΈΓΑ 12X");
    EXPECT_EQ(MaiusculasUtf8(std::string("a\xff\xc3"
                                         "b",
                  4)),
        std::string("A\xff\xc3"
                    "B",
            4));
    EXPECT_EQ(MaiusculasUtf8(""), "");
    // Every ASCII byte, in runs long enough for the eight-at-a-time path and at every offset.
    std::string ascii;
    for (int c = 0; c < 128; ++c)
        ascii += char(c);
    for (size_t inicio = 0; inicio < 9; ++inicio) {
        std::string esperado = ascii.substr(inicio);
        for (char& c : esperado)
            c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        EXPECT_EQ(MaiusculasUtf8(ascii.substr(inicio)), esperado) << inicio;
    }
}

// Every case runs on both catalogue dialects.
class OcorrenciasTest : public testing::TestWithParam<TDialetoTeste> {
protected:
    void SetUp() override
    {
        PULA_SEM_SERVIDOR(GetParam());
        FCatalogo = std::make_unique<TTestCatalogue>(GetParam());
        FCatalogo->AddProject(u"ERP"_s);
        FCatalogo->AddProject(u"CRM"_s);
        FCatalogo->AddVersion(u"ERP"_s, u"17.1"_s);
        FCatalogo->AddVersion(u"ERP"_s, u"17.10"_s);
        FCatalogo->AddVersion(u"ERP"_s, u"2.0"_s);
        FCatalogo->AddVersion(u"CRM"_s, u"17.1.5"_s);
        Script(u"17.1"_s, 2, u"update tabela set x = 1;"_s, "2024-01-01 10:00:00");
        Script(u"17.1"_s, 3, u"PKG_ATENÇÃO.pck"_s, "2024-01-02 10:00:00", {{"CIDTIPS", 4}});
        Script(u"17.10"_s, 2, u"select 'd''Ávila' from dual;"_s, "2024-01-03 10:00:00",
            {{"CSITUSCRI", "I"}, {"ATENDIMENTO", 4711}});
        Script(u"2.0"_s, 2, u"copy c:\\tmp\\a_b.txt 100%"_s, "2024-01-04 10:00:00", {{"CLOGIUSUA", "ESTAÇÃO-7"}});
        Script(u"2.0"_s, 4, u"-- linha 1\r\n\tlinha 2"_s, "2024-01-05 10:00:00", {{"CIDTIPS", 5}, {"TAREFA", 90210}});
        FCatalogo->AddScript(u"CRM"_s, u"17.1.5"_s, 2, 1, 1, u"delete crm;"_s, {{"DDATASCRI", "2023-12-31 00:00:00"}});
    }
    void Script(
        const QString& AVersao, int ABloco, const QString& ATexto, const char* AData, const QVariantMap& AColunas = {})
    {
        QVariantMap colunas {{"DDATASCRI", AData}};
        colunas.insert(AColunas);
        FCatalogo->AddScript(u"ERP"_s, AVersao, ABloco, colunas.value("CIDTIPS", 1).toInt(), ++FOrdem, ATexto, colunas);
    }
    // The matches as "project/version: text", in the order found.
    QStringList Busca(const QString& ATexto, int ATipo = C_CONTEM)
    {
        QStringList achados;
        FBuscou = SearchSQL(FCatalogo->Session(), ATexto, ATipo, [&](const TOcorrencia& AOcorrencia) {
            achados << AOcorrencia.Projeto + u'/' + AOcorrencia.Versao + u": "_s + AOcorrencia.Comando;
        });
        return achados;
    }
    std::unique_ptr<TTestCatalogue> FCatalogo;
    int FOrdem = 0;
    bool FBuscou = false;
};

INSTANTIATE_TEST_SUITE_P(Dialetos, OcorrenciasTest, testing::ValuesIn(DialetosTeste), NomeDialeto);

TEST_P(OcorrenciasTest, CasesOfTheSearch)
{
    const struct {
        const char* Caso;
        QString Texto;
        int Tipo;
        QStringList Achados;
    } casos[] = {
        {"a version with Começa finds it and longer ones, in all projects", u"17.1"_s, C_COMECA,
            {u"ERP/17.10: select 'd''Ávila' from dual;"_s, u"ERP/17.1: PKG_ATENÇÃO.pck"_s,
                u"ERP/17.1: update tabela set x = 1;"_s, u"CRM/17.1.5: delete crm;"_s}},
        {"two words find either", u"UPDATE crm"_s, C_CONTEM,
            {u"ERP/17.1: update tabela set x = 1;"_s, u"CRM/17.1.5: delete crm;"_s}},
        {"lower case finds accented upper case", u"atenção"_s, C_CONTEM, {u"ERP/17.1: PKG_ATENÇÃO.pck"_s}},
        {"upper case finds accented lower case", u"D''ÁVILA"_s, C_CONTEM,
            {u"ERP/17.10: select 'd''Ávila' from dual;"_s}},
        {"a quote is a plain character", u"'d'"_s, C_CONTEM, {u"ERP/17.10: select 'd''Ávila' from dual;"_s}},
        {"the creator", u"estação-7"_s, C_CONTEM, {u"ERP/2.0: copy c:\\tmp\\a_b.txt 100%"_s}},
        {"the call number as text", u"471"_s, C_COMECA, {u"ERP/17.10: select 'd''Ávila' from dual;"_s}},
        {"the demand number", u"210"_s, C_TERMINA, {u"ERP/2.0: -- linha 1\r\n\tlinha 2"_s}},
        {"Termina", u"dual;"_s, C_TERMINA, {u"ERP/17.10: select 'd''Ávila' from dual;"_s}},
        {"% stays a wildcard", u"upd%x"_s, C_COMECA, {u"ERP/17.1: update tabela set x = 1;"_s}},
        {"_ stays a wildcard", u"t_bela"_s, C_CONTEM, {u"ERP/17.1: update tabela set x = 1;"_s}},
        {"backslashes are plain", u"c:\\tmp\\a"_s, C_CONTEM, {u"ERP/2.0: copy c:\\tmp\\a_b.txt 100%"_s}},
        {"a quoted phrase", u"\"set x\""_s, C_CONTEM, {u"ERP/17.1: update tabela set x = 1;"_s}},
        {"a phrase is not its words", u"\"x set\""_s, C_CONTEM, {}},
        {"no match", u"inexistente"_s, C_CONTEM, {}},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(Busca(caso.Texto, caso.Tipo), caso.Achados) << caso.Caso;
        EXPECT_TRUE(FBuscou) << caso.Caso;
    }
}

TEST_P(OcorrenciasTest, BlanksOnlyDoNothing)
{
    for (const QString& texto : {u""_s, u"   "_s, u" \t "_s}) {
        EXPECT_EQ(Busca(texto), QStringList());
        EXPECT_FALSE(FBuscou);
    }
}

TEST_P(OcorrenciasTest, EveryColumnOfAMatch)
{
    QList<TOcorrencia> achados;
    SearchSQL(FCatalogo->Session(), u"linha"_s, C_CONTEM, [&](const TOcorrencia& A) { achados << A; });
    ASSERT_EQ(achados.size(), 1);
    const TOcorrencia& o = achados[0];
    EXPECT_EQ(
        QStringList({o.Versao, o.Projeto, o.Bloco, o.Tipo, o.Usuario, o.Chamado.toString(), o.Demanda.toString()}),
        QStringList({"2.0", "ERP", "4-SCRIPTS DO USUARIO", "SCRIPT DO USUARIO", "user01", "0", "90210"}));
}

} // namespace
