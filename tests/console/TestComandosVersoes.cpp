// -LISTAVERSOES, -NOVAVERSAO and -LOCALIZAR run as the executable runs them, on both catalogue dialects, and the
// frame of a new version as the deployment script writes it.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every case runs on both catalogue dialects: a file beside the executable, or a database on
// the tests' server.
class ComandosVersoesTest : public testing::TestWithParam<TDialetoTeste> {
protected:
    void SetUp() override
    {
        PULA_SEM_SERVIDOR(GetParam());
        if (GetParam() == TDialetoTeste::Postgres)
            FBanco = std::make_unique<TBancoTeste>();
        FSandbox.WriteSettings(u"[SESSAO]\nLogonDatabase="_s + (FBanco ? FBanco->Uri() : u"cat"_s) + u"\n"_s);
        const auto criado = FSandbox.RunInProcess({u"-CRIACATALOGO"_s});
        ASSERT_EQ(criado.ExitCode, 0) << criado.Err.toStdString();
        FSession.LogonDatabase = FBanco ? FBanco->Uri() : FSandbox.Path(u"cat.sqlite"_s);
        FSession.LogOn();
        FSession.Execute(u"INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('ERP', 'A')"_s);
        FSession.Execute(u"INSERT INTO SCRVERS (CIDPROJ, CIDVERS) VALUES ('ERP', '22.1')"_s);
    }
    // The first column of every row.
    QStringList Consulta(const QString& ASql)
    {
        TCatalogueQuery q(FSession, u"Consulta"_s, ASql);
        QStringList linhas;
        for (q.Open(); !q.Eof(); q.Next())
            linhas << q.FieldAsString(q.ColumnName(0));
        return linhas;
    }
    void Script(int AOrdem, int ATipo, const char* AData, const char* AUsuario, const QString& ATexto,
        const char* ASituacao, const QVariant& AChamado, const QVariant& ADemanda)
    {
        FSession.Execute(u"INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, "
                         u"CSCRISCRI, CSITUSCRI, ATENDIMENTO, TAREFA) VALUES ('ERP', '22.1', 2, :TIPO, :ORDEM, :DATA, "
                         u":USUARIO, :TEXTO, :SITUACAO, :CHAMADO, :DEMANDA)"_s,
            {{"TIPO", ATipo}, {"ORDEM", AOrdem}, {"DATA", AData}, {"USUARIO", AUsuario}, {"TEXTO", ATexto},
                {"SITUACAO", ASituacao}, {"CHAMADO", AChamado}, {"DEMANDA", ADemanda}});
    }
    // The lines of standard output.
    static QStringList Saida(const TExeSandbox::TResult& AResultado)
    {
        QStringList linhas = AResultado.Out.split(u'\n');
        if (!linhas.isEmpty() && linhas.last().isEmpty())
            linhas.removeLast();
        return linhas;
    }
    std::unique_ptr<TBancoTeste> FBanco;
    TExeSandbox FSandbox;
    TCatalogueSession FSession;
};

INSTANTIATE_TEST_SUITE_P(Dialetos, ComandosVersoesTest, testing::ValuesIn(DialetosTeste), NomeDialeto);

TEST_P(ComandosVersoesTest, NovaVersaoWritesTheFrameThatTheDeploymentScriptCarries)
{
    const auto criada = FSandbox.RunInProcess({u"-NOVAVERSAO"_s, u"ERP"_s, u"22.2"_s, u"22.1"_s});
    ASSERT_EQ(criada.ExitCode, 0) << criada.Err.toStdString();
    EXPECT_EQ(Saida(criada), QStringList({u"Versão 22.2 criada no projeto ERP."_s, u"done."_s}));
    EXPECT_EQ(Consulta(u"SELECT CIDDPVERS || '|' || CSITUVERS FROM SCRVERS WHERE CIDVERS = '22.2'"_s),
        QStringList({u"22.1|A"_s}));

    ASSERT_EQ(FSandbox.RunInProcess({u"-GETVERSAO"_s, u"ERP"_s, u"22.2"_s, u"saida"_s}).ExitCode, 0);
    QByteArray script = ReadFileBytes(FSandbox.Path(u"saida/Script_22.2.pdc"_s));
    QByteArray esperado = ReadFileBytes(QStringLiteral(FIXTURES_DIR "/Script_22.2.pdc"));
    // The fifth line holds the generation date.
    const auto semData = [](const QByteArray& ATexto) {
        QList<QByteArray> linhas = ATexto.split('\n');
        linhas.removeAt(4);
        return linhas.join('\n');
    };
    EXPECT_EQ(semData(script), semData(esperado));
}

TEST_P(ComandosVersoesTest, NovaVersaoRefusesWithStatusOneAndChangesNothing)
{
    const struct {
        QStringList Argumentos;
        QString Erro;
    } casos[] = {
        {{u"-NOVAVERSAO"_s, u"NADA"_s, u"1.0"_s}, u"ECatalogueError: O projeto NADA não existe.\n"_s},
        {{u"-NOVAVERSAO"_s, u"ERP"_s, u"22.1"_s}, u"ECatalogueError: A versão 22.1 do projeto ERP já existe.\n"_s},
        {{u"-NOVAVERSAO"_s, u"ERP"_s, u"22.3"_s, u"9.9"_s},
            u"ECatalogueError: A versão requerida 9.9 não existe no projeto ERP.\n"_s},
        {{u"-NOVAVERSAO"_s, u"ERP"_s, u" "_s}, u"ECatalogueError: Informe o identificador da versão.\n"_s},
        {{u"-NOVAVERSAO"_s, u"ERP"_s}, u"EBrimlowError: Uso: -NOVAVERSAO <projeto> <versão> [<versão requerida>]\n"_s},
    };
    for (const auto& caso : casos) {
        const auto resultado = FSandbox.RunInProcess(caso.Argumentos);
        EXPECT_EQ(resultado.ExitCode, 1) << caso.Argumentos.join(u' ').toStdString();
        EXPECT_EQ(resultado.Err, caso.Erro);
    }
    EXPECT_EQ(Consulta(u"SELECT COUNT(*) N FROM SCRVERS"_s), QStringList({u"1"_s}));
    EXPECT_EQ(Consulta(u"SELECT COUNT(*) N FROM SCRSCRI"_s), QStringList({u"0"_s}));
}

TEST_P(ComandosVersoesTest, LocalizarPrintsOneTabSeparatedLinePerMatchNewestFirst)
{
    Script(1, 1, "2024-01-01", "EST-1", u"UPDATE ATENÇÃO;"_s, "A", 12, 34);
    Script(2, 3, "2024-02-01", "EST-2", u"begin\r\n\tnull; -- atenção\nend;"_s, "I", 0, QVariant());
    const auto achados = FSandbox.RunInProcess({u"-LOCALIZAR"_s, u"atenção"_s});
    ASSERT_EQ(achados.ExitCode, 0) << achados.Err.toStdString();
    EXPECT_EQ(Saida(achados),
        QStringList({u"22.1\tERP\t2-CORPO\tPL/SQL\tEST-2\t0\t\tbegin\\n\\tnull; -- atenção\\nend;"_s,
            u"22.1\tERP\t2-CORPO\tDML\tEST-1\t12\t34\tUPDATE ATENÇÃO;"_s, u"done."_s}));

    EXPECT_EQ(Saida(FSandbox.RunInProcess({u"-LOCALIZAR"_s, u"upd"_s, u"3"_s})), QStringList({u"done."_s}));
    EXPECT_EQ(Saida(FSandbox.RunInProcess({u"-LOCALIZAR"_s, u"upd"_s, u"2"_s})).size(), 2);
    EXPECT_EQ(Saida(FSandbox.RunInProcess({u"-LOCALIZAR"_s, u"   "_s})), QStringList({u"done."_s}));

    const auto invalida = FSandbox.RunInProcess({u"-LOCALIZAR"_s, u"upd"_s, u"4"_s});
    EXPECT_EQ(invalida.ExitCode, 1);
    EXPECT_EQ(invalida.Err, u"EBrimlowError: Opção de busca inválida: 4 (1 Contém, 2 Começa, 3 Termina)\n"_s);
}

TEST_P(ComandosVersoesTest, ListaVersoesPrintsProjectVersionSituationAndRequiredVersionNewestFirst)
{
    FSession.Execute(u"INSERT INTO SCRPROJ (CIDPROJ, CSITUPROJ) VALUES ('BI', 'A')"_s);
    // Opened at the same moment, the higher version number comes first (9.x is not above 10.x).
    FSession.Execute(u"UPDATE SCRVERS SET DDTABVERS = '2024-01-01 08:00:00'"_s);
    const struct {
        const char* Projeto;
        const char* Versao;
        const char* Requerida;
        const char* Situacao;
        const char* Abertura;
    } versoes[] = {
        {"ERP", "22.10", "22.9", "F", "2024-05-01 08:00:00"},
        {"ERP", "22.9", "22.1", "I", "2024-03-01 08:00:00"},
        {"BI", "1.0", nullptr, "A", "2024-04-01 08:00:00"},
        {"BI", "10.0", "1.0", "A", "2024-01-01 08:00:00"},
        {"BI", "9.0", "1.0", "A", "2024-01-01 08:00:00"},
    };
    for (const auto& v : versoes)
        FSession.Execute(u"INSERT INTO SCRVERS (CIDPROJ, CIDVERS, CIDDPVERS, CSITUVERS, DDTABVERS) VALUES (:P, :V, "
                         u":R, :S, :D)"_s,
            {{"P", v.Projeto}, {"V", v.Versao}, {"R", v.Requerida ? QVariant(v.Requerida) : QVariant()},
                {"S", v.Situacao}, {"D", v.Abertura}});

    const auto todas = FSandbox.RunInProcess({u"-LISTAVERSOES"_s});
    ASSERT_EQ(todas.ExitCode, 0) << todas.Err.toStdString();
    EXPECT_EQ(Saida(todas),
        QStringList({u"ERP\t22.10\tF\t22.9"_s, u"BI\t1.0\tA\t"_s, u"ERP\t22.9\tI\t22.1"_s, u"ERP\t22.1\tA\t"_s,
            u"BI\t10.0\tA\t1.0"_s, u"BI\t9.0\tA\t1.0"_s, u"done."_s}));
    EXPECT_EQ(Saida(FSandbox.RunInProcess({u"-LISTAVERSOES"_s, u"BI"_s})),
        QStringList({u"BI\t1.0\tA\t"_s, u"BI\t10.0\tA\t1.0"_s, u"BI\t9.0\tA\t1.0"_s, u"done."_s}));

    const auto desconhecido = FSandbox.RunInProcess({u"-LISTAVERSOES"_s, u"NADA"_s});
    EXPECT_EQ(desconhecido.ExitCode, 1);
    EXPECT_EQ(desconhecido.Err, u"ECatalogueError: O projeto NADA não existe.\n"_s);
    EXPECT_EQ(Saida(desconhecido), QStringList());
    const auto demais = FSandbox.RunInProcess({u"-LISTAVERSOES"_s, u"BI"_s, u"ERP"_s});
    EXPECT_EQ(demais.ExitCode, 1);
    EXPECT_EQ(demais.Err, u"EBrimlowError: Uso: -LISTAVERSOES [<projeto>]\n"_s);
}

} // namespace
