// Version housekeeping on a real catalogue (a file, and a database on the server): projects and
// versions with their locations, the start and end frame, "Apaga e Cria" and the merge of one
// version into another.
#include "catalogue/UVersoes.h"
#include "frame/UAmbiente.h"
#include "frame/UErros.h"
#include "support/TestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// The columns of every table the operations may write, in the order "Tudo" shows them.
const struct {
    const char* Tabela;
    const char* Colunas;
    const char* Ordem;
} Tabelas[] = {
    {"SCRPROJ", "CIDPROJ, CDESCPROJ, CSITUPROJ", "CIDPROJ"},
    {"SCRVERS", "CIDPROJ, CIDVERS, CIDDPVERS, DDTESVERS, DDTFEVERS, CSITUVERS, DDTABVERS", "CIDPROJ, CIDVERS"},
    {"SCRSCRI",
        "CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, CSCRISCRI, CSITUSCRI, ATENDIMENTO, "
        "TAREFA, LIQUIBASE_CHANGESET_XML",
        "CIDPROJ, CIDVERS, CIDBLOC, NORDESCRI, CSCRISCRI"},
    {"SCRCHGL",
        "CIDPROJ, CIDVERS, NORDECHGL, CTIPOCHGL, DDATACHGL, CLOGIUSUA, CMODUCHGL, CCLIECHGL, CSITUCHGL, ATENDIMENTO, "
        "TAREFA, CCOMECHGL, CCMESCHGL",
        "CIDPROJ, CIDVERS, NORDECHGL"},
    {"SCRURLP", "CIDPROJ, CTRUNURLP, CPACKURLP, CPROCURLP, CTRIGURLP, CVIEWURLP, CVWMDURLP, CSCRIURLP, CJAVAURLP",
        "CIDPROJ"},
    {"SCRURLV",
        "CIDPROJ, CIDVERS, CTRUNURLV, CPACKURLV, CPROCURLV, CTRIGURLV, CVIEWURLV, CVWMDURLV, CSCRIURLV, CJAVAURLV",
        "CIDPROJ, CIDVERS"},
};

// Every case runs on both catalogue dialects.
class VersoesTest : public testing::TestWithParam<TDialetoTeste> {
protected:
    void SetUp() override
    {
        PULA_SEM_SERVIDOR(GetParam());
        FCatalogo = std::make_unique<TTestCatalogue>(GetParam());
        FVersoesDoTeste = std::make_unique<TVersoes>(FCatalogo->Session());
        Catalogo().AddProject(u"ERP"_s);
        Catalogo().AddProject(u"OUTRO"_s);
        Catalogo().AddProject(u"VELHO"_s, u"I"_s);
        Catalogo().AddVersion(u"ERP"_s, u"1.0"_s);
        Catalogo().AddVersion(u"ERP"_s, u"2.0"_s, u"1.0"_s);
        Catalogo().AddVersion(u"ERP"_s, u"0.9"_s, {}, u"F"_s);
        Catalogo().AddVersion(u"VELHO"_s, u"1.0"_s);
    }

    TTestCatalogue& Catalogo() { return *FCatalogo; }
    TVersoes& Versoes() { return *FVersoesDoTeste; }

    // Rows of a query on the catalogue as "col1|col2|...", every column of the result.
    QStringList Consulta(const QString& ASql)
    {
        TCatalogueQuery q(Catalogo().Session(), u"Consulta"_s, ASql);
        QStringList linhas;
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList valores;
            for (int i = 0; i < q.ColumnCount(); ++i)
                valores << q.FieldAsString(q.ColumnName(i));
            linhas << valores.join(u'|');
        }
        return linhas;
    }
    // Everything the operations may write, to show that a refusal wrote nothing.
    QStringList Tudo()
    {
        QStringList linhas;
        for (const auto& tabela : Tabelas)
            linhas << Consulta(u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(QString::fromLatin1(tabela.Colunas),
                QString::fromLatin1(tabela.Tabela), QString::fromLatin1(tabela.Ordem)));
        return linhas;
    }
    // The frame rows of a version, each with the first line of its text.
    QStringList Moldura(const QString& AVersao)
    {
        QStringList linhas = Consulta(u"SELECT CIDBLOC, NORDESCRI, CIDTIPS, CLOGIUSUA, CSITUSCRI, ATENDIMENTO, TAREFA, "
                                      u"CSCRISCRI FROM SCRSCRI WHERE CIDPROJ = 'ERP' AND CIDVERS = '"_s
            + AVersao + u"' AND CIDBLOC IN (1, 6) ORDER BY CIDBLOC, NORDESCRI"_s);
        for (QString& linha : linhas)
            linha = linha.section(u'\n', 0, 0);
        return linhas;
    }
    QStringList Scripts(const QString& AVersao)
    {
        return Consulta(u"SELECT CIDBLOC, NORDESCRI, CIDTIPS, CSCRISCRI, CSITUSCRI, LIQUIBASE_CHANGESET_XML FROM "
                        u"SCRSCRI WHERE CIDPROJ = 'ERP' AND CIDVERS = '"_s
            + AVersao + u"' ORDER BY CIDBLOC, NORDESCRI"_s);
    }
    QStringList ChangeLogs(const QString& AVersao)
    {
        return Consulta(u"SELECT NORDECHGL, CTIPOCHGL, CCMESCHGL FROM SCRCHGL WHERE CIDPROJ = 'ERP' AND CIDVERS = '"_s
            + AVersao + u"' ORDER BY NORDECHGL"_s);
    }
    QString Erro(const std::function<void()>& AAcao)
    {
        try {
            AAcao();
        } catch (const ECatalogueError& e) {
            return e.Message();
        }
        return u"(nenhum erro)"_s;
    }

    std::unique_ptr<TTestCatalogue> FCatalogo;
    std::unique_ptr<TVersoes> FVersoesDoTeste;
};

INSTANTIATE_TEST_SUITE_P(Dialetos, VersoesTest, testing::ValuesIn(DialetosTeste), NomeDialeto);

TEST_P(VersoesTest, FrameOfANewVersionIsThreeAdminRowsOfType2)
{
    Versoes().CriaVersao({u"ERP"_s, u"3.0"_s, u"2.0"_s, {}, {}, u"I"_s});
    EXPECT_EQ(Moldura(u"3.0"_s),
        QStringList({"1|1|2|ADMIN|A|0|0|---VALIDA VERSÃO DO CFGGERA ATUAL X MIN.REQUERIDO",
            "1|2|2|ADMIN|A|0|0|---DROPA TRIGGERS DE AUDITORIA e BLOQUEIA O SISTEMA",
            "6|1|2|ADMIN|A|0|0|---RECOMPILA TRIGGER DE DBSTARTUP QUANDO ELA EXISTIR..."}));
    EXPECT_EQ(Consulta(u"SELECT CIDDPVERS, CSITUVERS FROM SCRVERS WHERE CIDVERS = '3.0'"_s), QStringList({"2.0|A"}))
        << "a new version is always open";
    EXPECT_EQ(
        Consulta(u"SELECT COUNT(*) N FROM SCRSCRI WHERE CIDVERS = '3.0' AND DDATASCRI IS NULL"_s), QStringList({"0"}));

    Versoes().PopulaScripts(u"ERP"_s, u"1.0"_s);
    EXPECT_EQ(Moldura(u"1.0"_s), Moldura(u"3.0"_s));
}

TEST_P(VersoesTest, ApagaECriaLeavesExactlyTheThreeStandardRowsAndTouchesNoOtherBlock)
{
    for (int ordem = 1; ordem <= 5; ++ordem)
        Catalogo().AddScript(u"ERP"_s, u"1.0"_s, 1, 1, ordem, u"inicio %1"_s.arg(ordem));
    Catalogo().AddScript(u"ERP"_s, u"1.0"_s, 6, 1, 1, u"fim"_s, {{"CSITUSCRI", "I"}});
    Catalogo().AddScript(u"ERP"_s, u"1.0"_s, 2, 1, 1, u"corpo"_s);
    Catalogo().AddScript(u"ERP"_s, u"2.0"_s, 1, 1, 1, u"outra versão"_s);

    Versoes().ApagaECria(u"ERP"_s, u"1.0"_s);
    EXPECT_EQ(Moldura(u"1.0"_s),
        QStringList({"1|1|1|ADMIN|A|0|0|---VALIDA VERSÃO DO CFGGERA ATUAL X MIN.REQUERIDA",
            "1|2|1|ADMIN|A|0|0|---DROPA TRIGGERS DE AUDITORIA e BLOQUEIA O SISTEMA",
            "6|1|2|ADMIN|A|0|0|---RECOMPILA TRIGGER DE DBSTARTUP QUANDO ELA EXISTIR..."}));
    EXPECT_EQ(Consulta(u"SELECT CSCRISCRI FROM SCRSCRI WHERE CIDBLOC = 2"_s), QStringList({"corpo"}));
    EXPECT_EQ(Consulta(u"SELECT CSCRISCRI FROM SCRSCRI WHERE CIDVERS = '2.0'"_s), QStringList({"outra versão"}));

    const QStringList antes = Tudo();
    EXPECT_EQ(Erro([&] { Versoes().ApagaECria(u"ERP"_s, u"9.9"_s); }), u"A versão 9.9 do projeto ERP não existe."_s);
    EXPECT_EQ(Tudo(), antes);
}

TEST_P(VersoesTest, CreationAndRecreationTextsDifferOnlyInTheFirstLine)
{
    const QString criacao = TextoValidaVersao(TMoldura::Criacao);
    const QString recriacao = TextoValidaVersao(TMoldura::Recriacao);
    EXPECT_EQ(criacao.section(u'\n', 1), recriacao.section(u'\n', 1));
    EXPECT_TRUE(criacao.endsWith(u"END;\n/\n"_s));
    EXPECT_TRUE(TextoBloqueiaSistema().endsWith(u"END;\n/"_s));
    EXPECT_TRUE(TextoFimVersao().endsWith(u"END;\n/"_s));
    const QString asteriscos(95, u'*');
    EXPECT_EQ(criacao.count(u"Chr(13) || '"_s + asteriscos + u"'"_s), 3);
    EXPECT_TRUE(criacao.contains(u"RAISE_APPLICATION_ERROR(-20205, MsgErro);"_s));
}

TEST_P(VersoesTest, NewProjectAndVersionStoreTheirRowAndLocationTogether)
{
    SetExecutableFolder(Catalogo().Folder());
    WriteFile(Catalogo().Folder() + u"/Brimlow.ini"_s, "[SVN]\nDefaultBaseUrl=http://svn.example/repo\n");
    const TLocalizacao padrao = LocalizacaoPadrao();
    SetExecutableFolder({});
    EXPECT_EQ(padrao,
        (TLocalizacao {u"http://svn.example/repo"_s, u"packages"_s, u"procedures"_s, u"triggers"_s, u"views"_s,
            u"views/modelo"_s, u"listasBI"_s, u"java"_s}));
    EXPECT_EQ(LocalizacaoPadrao().Raiz, u""_s) << "no setting, no base URL";

    Versoes().GravaProjeto({u"NOVO"_s, u"Novo projeto"_s, u"I"_s}, true, padrao);
    EXPECT_EQ(Consulta(u"SELECT CIDPROJ, CDESCPROJ, CSITUPROJ FROM SCRPROJ WHERE CIDPROJ = 'NOVO'"_s),
        QStringList({"NOVO|Novo projeto|A"}));
    EXPECT_EQ(Versoes().LeUrlP(u"NOVO"_s), padrao);

    Versoes().GravaVersao({u"NOVO"_s, u"1.0"_s, {}, QDate(2026, 5, 1), {}, u"A"_s}, true, std::nullopt);
    EXPECT_FALSE(Versoes().LeUrlV(u"NOVO"_s, u"1.0"_s).has_value());
    TLocalizacao propria = padrao;
    propria.Raiz = u"{\"GIT\": \"x\"}"_s;
    Versoes().GravaVersao({u"NOVO"_s, u"1.0"_s, {}, QDate(2026, 5, 1), QDate(2026, 6, 2), u"F"_s}, false, propria);
    EXPECT_EQ(Versoes().LeUrlV(u"NOVO"_s, u"1.0"_s), propria);
    const std::optional<TVersao> lida = Versoes().LeVersao(u"NOVO"_s, u"1.0"_s);
    ASSERT_TRUE(lida.has_value());
    EXPECT_EQ(lida->Estimada, QDate(2026, 5, 1));
    EXPECT_EQ(lida->Fechada, QDate(2026, 6, 2));
    EXPECT_EQ(lida->Situacao, u"F"_s);
    propria.Java = u"jars"_s;
    Versoes().GravaVersao(*lida, false, propria);
    EXPECT_EQ(Versoes().LeUrlV(u"NOVO"_s, u"1.0"_s)->Java, u"jars"_s);
    EXPECT_EQ(Consulta(u"SELECT COUNT(*) N FROM SCRURLV"_s), QStringList({"1"}));
}

TEST_P(VersoesTest, BadInputIsRefusedWithAClearMessageAndNothingStored)
{
    TLocalizacao longa = LocalizacaoPadrao();
    longa.Modelos = QString(21, u'm');
    const struct {
        const char* Caso;
        std::function<void(TVersoes&)> Acao;
        QString Mensagem;
    } casos[] = {
        {"blank project", [](TVersoes& v) { v.GravaProjeto({u"  "_s}, true, {}); },
            u"Informe o identificador do projeto."_s},
        {"existing project", [](TVersoes& v) { v.GravaProjeto({u"ERP"_s}, true, {}); }, u"O projeto ERP já existe."_s},
        {"long project", [](TVersoes& v) { v.GravaProjeto({QString(31, u'p')}, true, {}); },
            u"O identificador do projeto \""_s + QString(31, u'p') + u"\" tem mais de 30 caracteres."_s},
        {"long folder", [&](TVersoes& v) { v.GravaProjeto({u"NOVO"_s}, true, longa); },
            u"Modelos \"mmmmmmmmmmmmmmmmmmmmm\" tem mais de 20 caracteres."_s},
        {"empty version",
            [](TVersoes& v) {
                v.CriaVersao({u"ERP"_s, u""_s});
            },
            u"Informe o identificador da versão."_s},
        {"existing version",
            [](TVersoes& v) {
                v.CriaVersao({u"ERP"_s, u"2.0"_s});
            },
            u"A versão 2.0 do projeto ERP já existe."_s},
        {"unknown project",
            [](TVersoes& v) {
                v.CriaVersao({u"NADA"_s, u"1.0"_s});
            },
            u"O projeto NADA não existe."_s},
        {"unknown requirement",
            [](TVersoes& v) {
                v.CriaVersao({u"ERP"_s, u"3.0"_s, u"2.5"_s});
            },
            u"A versão requerida 2.5 não existe no projeto ERP."_s},
        {"long version",
            [](TVersoes& v) {
                v.CriaVersao({u"ERP"_s, u"10.10.10.1"_s + u"0"_s});
            },
            u"O identificador da versão \"10.10.10.10\" tem mais de 10 caracteres."_s},
        {"new requirement on edit",
            [](TVersoes& v) {
                v.GravaVersao({u"ERP"_s, u"1.0"_s, u"0.1"_s}, false, {});
            },
            u"A versão requerida 0.1 não existe no projeto ERP."_s},
        {"long location",
            [&](TVersoes& v) {
                v.GravaVersao({u"ERP"_s, u"1.0"_s}, false, longa);
            },
            u"Modelos \"mmmmmmmmmmmmmmmmmmmmm\" tem mais de 20 caracteres."_s},
    };
    const QStringList antes = Tudo();
    for (const auto& caso : casos) {
        EXPECT_EQ(Erro([&] { caso.Acao(Versoes()); }), caso.Mensagem) << caso.Caso;
        EXPECT_EQ(Tudo(), antes) << caso.Caso;
    }
}

// A version's identifier is part of the name of every file generated for it.
TEST_P(VersoesTest, ANewVersionIdentifierMustBeAbleToNameAFile)
{
    const QString recusa = u"O identificador da versão não pode ter barras, \"..\", caracteres de controle nem "
                           u"brancos no início ou no fim."_s;
    const QStringList antes = Tudo();
    for (const QString& id : {u"../../zz"_s, u".."_s, u"1..2"_s, u"a/b"_s, u"a\\b"_s, u"22.1\n"_s, u"2\t2"_s,
             u"2\x7f"_s, u" 22.1"_s, u"22.1 "_s}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(Erro([&] { Versoes().CriaVersao({u"ERP"_s, id}); }), recusa);
        EXPECT_EQ(Erro([&] { Versoes().GravaVersao({u"ERP"_s, id}, true, std::nullopt); }), recusa);
    }
    EXPECT_EQ(Tudo(), antes);
    for (const QString& id : {u"22.1"_s, u"22.1-rc.2"_s, u"v 2"_s, u"."_s}) {
        EXPECT_EQ(Erro([&] { Versoes().CriaVersao({u"ERP"_s, id}); }), u"(nenhum erro)"_s) << id.toStdString();
    }
}

// Two people creating one version at once: the one that comes second is told the version
// exists, as if it had existed from the start.
TEST_P(VersoesTest, AVersionCreatedMeanwhileByAnotherSessionExists)
{
    TCatalogueSession outra;
    outra.LogonDatabase = Catalogo().LogonDatabase();
    outra.LogOn();
    outra.StartTransaction();
    outra.Execute(u"INSERT INTO SCRVERS (CIDPROJ, CIDVERS, CSITUVERS) VALUES ('ERP', '7.0', 'A')"_s);
    QString mensagem;
    std::thread segunda([&] {
        TCatalogueSession sessao;
        sessao.LogonDatabase = Catalogo().LogonDatabase();
        sessao.LogOn();
        mensagem = Erro([&] { TVersoes(sessao).CriaVersao({u"ERP"_s, u"7.0"_s}); });
    });
    // The second session checks, finds no version 7.0 and waits for the write lock (or, later,
    // finds the version): the answer is the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    outra.Commit();
    segunda.join();
    EXPECT_EQ(mensagem, u"A versão 7.0 do projeto ERP já existe."_s);
    EXPECT_EQ(Consulta(u"SELECT COUNT(*) FROM SCRSCRI WHERE CIDVERS = '7.0'"_s), QStringList {u"0"_s});
}

TEST_P(VersoesTest, AStoredRequirementThatPredatesTheCatalogueStaysEditable)
{
    Catalogo().AddVersion(u"ERP"_s, u"3.0"_s, u"2.9"_s);
    Versoes().GravaVersao({u"ERP"_s, u"3.0"_s, u"2.9"_s, QDate(2026, 1, 1)}, false, std::nullopt);
    EXPECT_EQ(Versoes().LeVersao(u"ERP"_s, u"3.0"_s)->Estimada, QDate(2026, 1, 1));
}

// ---------------------------------------------------------------------------------------
// Merge

class MergeTest : public VersoesTest {
protected:
    void SetUp() override
    {
        VersoesTest::SetUp();
        if (IsSkipped())
            return;
        // A = ERP/2.0, B = ERP/1.0.
        Catalogo().AddScript(u"ERP"_s, u"2.0"_s, 1, 1, 1, u"inicio A"_s);
        Catalogo().AddScript(u"ERP"_s, u"2.0"_s, 6, 2, 1, u"fim A"_s);
        Catalogo().AddScript(u"ERP"_s, u"2.0"_s, 2, 1, 1, u"comum"_s);
        Catalogo().AddScript(u"ERP"_s, u"2.0"_s, 2, 2, 2, u"igual"_s, {{"LIQUIBASE_CHANGESET_XML", "<changeSet/>"}});
        Catalogo().AddScript(u"ERP"_s, u"2.0"_s, 2, 1, 3, u"igual"_s);
        Catalogo().AddScript(u"ERP"_s, u"2.0"_s, 2, 1, 4, u"inativo"_s, {{"CSITUSCRI", "I"}});
        Catalogo().AddScript(u"ERP"_s, u"2.0"_s, 3, 4, 1, u"pkg.pck"_s);
        Catalogo().AddScript(u"ERP"_s, u"2.0"_s, 4, 5, 1, u"retirado em B"_s);
        Catalogo().AddChangeLog(u"ERP"_s, u"2.0"_s, 1, u"N"_s, u"pt 1"_s, u"es 1"_s);
        Catalogo().AddChangeLog(u"ERP"_s, u"2.0"_s, 2, u"C"_s, u"pt 2"_s, u"es 2"_s);
        Catalogo().AddChangeLog(u"ERP"_s, u"2.0"_s, 3, u"M"_s, u"pt 3"_s, u"es 3"_s, {{"CSITUCHGL", "I"}});

        Catalogo().AddScript(u"ERP"_s, u"1.0"_s, 2, 1, 7, u"comum"_s);
        Catalogo().AddScript(u"ERP"_s, u"1.0"_s, 2, 1, 8, u"pkg.pck"_s);
        Catalogo().AddScript(u"ERP"_s, u"1.0"_s, 2, 1, 9, u"b inativo"_s, {{"CSITUSCRI", "I"}});
        Catalogo().AddScript(u"ERP"_s, u"1.0"_s, 4, 5, 2, u"retirado em B"_s, {{"CSITUSCRI", "I"}});
        Catalogo().AddScript(u"ERP"_s, u"1.0"_s, 3, 4, 1, u"comum"_s);
        Catalogo().AddChangeLog(u"ERP"_s, u"1.0"_s, 4, u"N"_s, u"pt b"_s, u"es b"_s);
    }
    const TVersaoRef A {u"ERP"_s, u"2.0"_s};
    const TVersaoRef B {u"ERP"_s, u"1.0"_s};
};

INSTANTIATE_TEST_SUITE_P(Dialetos, MergeTest, testing::ValuesIn(DialetosTeste), NomeDialeto);

TEST_P(MergeTest, CopiesNewTextsAfterTheHighestOrderAndEveryEntryEachTime)
{
    const QStringList origem = Scripts(u"2.0"_s) + ChangeLogs(u"2.0"_s);
    Versoes().ExportaVersao(A, B);
    const QStringList esperado = {
        "2|7|1|comum|A|", // A's "comum" is not copied: B's block holds it
        "2|8|1|pkg.pck|A|", "2|9|1|b inativo|I|",
        "2|10|2|igual|A|<changeSet/>", // identical texts of A are both copied, in A's order
        "2|11|1|igual|A|", "3|1|4|comum|A|",
        "3|2|4|pkg.pck|A|",       // a text B holds in another block is still copied
        "4|2|5|retirado em B|I|", // an inactive script of B counts as a duplicate
    };
    EXPECT_EQ(Scripts(u"1.0"_s), esperado);
    EXPECT_EQ(ChangeLogs(u"1.0"_s), QStringList({"4|N|es b", "5|N|es 1", "6|C|es 2"}));
    EXPECT_EQ(Consulta(u"SELECT DDATASCRI, CLOGIUSUA, ATENDIMENTO, TAREFA FROM SCRSCRI WHERE CIDVERS = '1.0' "
                       u"AND NORDESCRI = 10"_s),
        QStringList({"2024-03-05 10:20:30|user01|0|0"}));

    Versoes().ExportaVersao(A, B);
    EXPECT_EQ(Scripts(u"1.0"_s), esperado) << "no second copy of any script";
    EXPECT_EQ(ChangeLogs(u"1.0"_s), QStringList({"4|N|es b", "5|N|es 1", "6|C|es 2", "7|N|es 1", "8|C|es 2"}));
    EXPECT_EQ(Scripts(u"2.0"_s) + ChangeLogs(u"2.0"_s), origem) << "the origin never changes";
    EXPECT_EQ(
        Consulta(u"SELECT COUNT(*) N FROM SCRSCRI WHERE CIDVERS = '1.0' AND CIDBLOC IN (1, 6)"_s), QStringList({"0"}));
}

TEST_P(MergeTest, FromAClosedVersionIntoAnEmptyOneOfAnotherProject)
{
    Catalogo().AddVersion(u"OUTRO"_s, u"1.0"_s);
    Catalogo().Session().Execute(u"UPDATE SCRVERS SET CSITUVERS = 'F' WHERE CIDPROJ = 'ERP' AND CIDVERS = '2.0'"_s);
    Versoes().ExportaVersao(A, {u"OUTRO"_s, u"1.0"_s});
    EXPECT_EQ(Consulta(u"SELECT CIDBLOC, NORDESCRI, CSCRISCRI FROM SCRSCRI WHERE CIDPROJ = 'OUTRO' "
                       u"ORDER BY CIDBLOC, NORDESCRI"_s),
        QStringList({"2|1|comum", "2|2|igual", "2|3|igual", "3|1|pkg.pck", "4|1|retirado em B"}));
}

TEST_P(MergeTest, RefusalsLeaveTheCatalogueAsItWas)
{
    Catalogo().AddVersion(u"ERP"_s, u"1.1"_s, {}, u"I"_s);
    const struct {
        TVersaoRef Origem;
        TVersaoRef Destino;
        QString Mensagem;
    } casos[] = {
        {A, {u"erp"_s, u"2.0"_s}, u"Não é possivel exportar um Projeto/Versão para ele mesmo!"_s},
        {A, {u"ERP"_s, u"0.9"_s}, u"A versão 0.9 do projeto ERP está fechada para alterações: nada foi copiado."_s},
        {A, {u"ERP"_s, u"1.1"_s}, u"A versão 1.1 do projeto ERP está fechada para alterações: nada foi copiado."_s},
        {A, {u"VELHO"_s, u"1.0"_s}, u"A versão 1.0 do projeto VELHO está fechada para alterações: nada foi copiado."_s},
        {{u"ERP"_s, u"7.0"_s}, B, u"A versão 7.0 do projeto ERP não existe."_s},
        {A, {u"ERP"_s, u"7.0"_s}, u"A versão 7.0 do projeto ERP não existe."_s},
    };
    const QStringList antes = Tudo();
    for (const auto& caso : casos) {
        EXPECT_EQ(Erro([&] { Versoes().ExportaVersao(caso.Origem, caso.Destino); }), caso.Mensagem);
        EXPECT_EQ(Tudo(), antes);
    }
    EXPECT_EQ(PerguntaMerge(A, B),
        u"Confirma o Merge dos artefatos de [ERP/2.0] para [ERP/1.0]?\r\n(Esta ação irá "
        u"copiar os scripts de A para B, Ignorando blocos Inicial e Final)"_s);
}

} // namespace
