// -VERIFICAVERSAO as a build job runs it: a version holding one fault of each kind reports
// every one with its script and ends with status 3; a clean version reports nothing and ends
// with 0; nothing is written anywhere. On both catalogue dialects, and with the object files
// in a local folder, on a real Subversion server and on the loopback Bitbucket server.
#include "FakeBitbucket.h"
#include "SvnServer.h"
#include "catalogue/UVersoes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a catalogue in which ERP 3.1.0 plants one fault per check and 3.1.1 has none, runs the
// check against it, and compares the finding lines, the closing summary, the exit status and a
// before-and-after listing of files with their modification times. For each case, the
// parameterised fixture places the object files in a temporary folder, on a Subversion trunk, or
// behind a fake Bitbucket that answers one commit's branch head and folder listings. It then
// points the project's CTRUN location there and writes the settings the in-process run reads. A
// second fixture runs the real executable against a SQLite file for the tab-separated output and
// the failing statuses.
const QByteArray C_PACOTE = "CREATE OR REPLACE PACKAGE PKG_CLIENTE IS\n  V CONSTANT VARCHAR2(10) := %_VERSAO_%;\n"
                            "END;\n/\nCREATE OR REPLACE PACKAGE BODY PKG_CLIENTE IS\nEND;\n/\n";
// A trigger whose author forgot the "/" line.
const QByteArray C_GATILHO = "CREATE OR REPLACE TRIGGER TRG_PEDIDO BEFORE INSERT ON PEDIDO FOR EACH ROW\nBEGIN\n"
                             "  :NEW.DATA := SYSDATE;\nEND;\n";

// The version 3.1.0 of ERP with one fault of each kind, and 3.1.1, which has none.
void AdicionaVersoes(TTestCatalogue& ACatalogo)
{
    ACatalogo.AddProject(u"ERP"_s);
    // 3.1.0 requires 9.0, which is not a version of ERP, so the version finding comes first; 3.1.1
    // requires 3.1.0, which exists, so it gets no such finding.
    ACatalogo.AddVersion(u"ERP"_s, u"3.1.0"_s, u"9.0"_s);
    ACatalogo.AddVersion(u"ERP"_s, u"3.1.1"_s, u"3.1.0"_s);
    // Adds a script to 3.1.0 only; the optional map sets extra catalogue columns such as the
    // stored Liquibase changeSet.
    const auto script
        = [&](int ABloco, int ATipo, int AOrdem, const QString& ATexto, const QVariantMap& AColunas = {}) {
              ACatalogo.AddScript(u"ERP"_s, u"3.1.0"_s, ABloco, ATipo, AOrdem, ATexto, AColunas);
          };
    // The opening frame scripts of block 1 yield no finding, so every expected line comes from the
    // planted scripts.
    script(1, 2, 1, TextoValidaVersao(TMoldura::Criacao));
    script(1, 2, 2, TextoBloqueiaSistema());
    // The blank line after the first line of the statement gives the SQL*Plus finding, and the
    // message quotes only that first line.
    script(2, 1, 1, u"update clientes set ativo = 'S'\n\n   where id = 1;"_s);
    // A type 3 block with no closing "/" line gives "Falta / no fim do comando".
    script(2, 3, 2, u"begin\n  p_atualiza;\nend;"_s);
    // The macro is one no expansion knows, so the finding says the text passes through as written.
    script(2, 1, 3, u"insert into versoes values ('%_VERSAO_ERRADA_%');"_s);
    // The arrow has no windows-1252 code, so the finding names it with its code point U+2192.
    script(2, 1, 4, u"update t set seta = '→';"_s);
    // The comment element is never closed; the test later cuts the parser's wording off this
    // message.
    script(
        2, 1, 5, u"commit;"_s, {{"LIQUIBASE_CHANGESET_XML", u"<changeSet author=\"user01\"><comment>x</changeSet>"_s}});
    // This script and the next both sit at block 2, order 6, and both are active, so they share
    // the ID ERP_3.1.0_2_6; this one also carries a runAlways value the schema rejects.
    script(2, 1, 6, u"commit;"_s, {{"LIQUIBASE_CHANGESET_XML", u"<changeSet author=\"user01\" runAlways=\"sim\"/>"_s}});
    script(2, 1, 6, u"rollback;"_s);
    // PKG_CLIENTE.pck exists in every repository case, so order 1 of block 3 yields nothing and
    // serves as the earlier call for order 3.
    script(3, 4, 1, u"PKG_CLIENTE.pck"_s);
    // No setup ever provides this file, so the finding is the per-repository text that
    // NaoEncontrado builds.
    script(3, 4, 2, u"PKG_FALTA.pck"_s);
    // Differs from order 1 only in letter case and is reported as a second call to the same file.
    script(3, 4, 3, u"pkg_cliente.PCK"_s);
    // The ".." would leave the output folder, so the name is refused.
    script(3, 4, 4, u"../fora.pck"_s);
    // The name matches the form of a generated file and is refused.
    script(3, 4, 5, u"Script_3.1.0.pdc"_s);
    // The trigger lacks its "/" line, but only the local case reads the file's text, so only that
    // case reports it.
    script(3, 4, 6, u"TRG_PEDIDO.trg"_s);
    // The closing script is followed by order 2 of block 6, so it is not the version's last
    // script.
    script(6, 2, 1, TextoFimVersao());
    script(6, 1, 2, u"commit;"_s);

    // Adds the clean version's scripts with no extra columns.
    const auto limpo = [&](int ABloco, int ATipo, int AOrdem, const QString& ATexto) {
        ACatalogo.AddScript(u"ERP"_s, u"3.1.1"_s, ABloco, ATipo, AOrdem, ATexto);
    };
    limpo(1, 2, 1, TextoValidaVersao(TMoldura::Criacao));
    limpo(1, 2, 2, TextoBloqueiaSistema());
    limpo(2, 1, 1, u"update clientes set ativo = 'S' where id = 1;"_s);
    // Ends with its "/" line and uses the known %_VERSAO_% macro, unlike the faulty order 2 and
    // order 3.
    limpo(2, 3, 2, u"begin\n  p_atualiza('%_VERSAO_%');\nend;\n/"_s);
    limpo(3, 4, 1, u"PKG_CLIENTE.pck"_s);
    limpo(6, 2, 1, TextoFimVersao());
    ACatalogo.AddChangeLog(u"ERP"_s, u"3.1.1"_s, 1, u"N"_s, u"Versão %_VERSAO_% pronta"_s, u"Versión lista"_s);
}

// A file of a source folder, its folders created.
void EscreveFonte(const QTemporaryDir& AFontes, const QString& ANome, const QByteArray& ABytes)
{
    // The names carry a subfolder such as "packages/", so the parent folders have to exist before
    // writing.
    QDir().mkpath(QFileInfo(AFontes.filePath(ANome)).path());
    WriteFile(AFontes.filePath(ANome), ABytes);
}

// Where the object files are kept.
enum class TRepositorioTeste { Local, Subversion, Git };

// One parameter combination: the catalogue dialect and where the object files are kept.
struct TCaso {
    TDialetoTeste Dialeto;
    TRepositorioTeste Repositorio;
};

// Test name is the dialect's name followed by the repository's name, indexed by the enum's value,
// so this array must follow the order of TRepositorioTeste.
std::string NomeCaso(const testing::TestParamInfo<TCaso>& AInfo)
{
    static const char* const repositorios[] = {"Local", "Subversion", "Git"};
    return NomeDialeto({AInfo.param.Dialeto, AInfo.index}) + repositorios[int(AInfo.param.Repositorio)];
}

// The commit that the fake branch head reports; the fake source listings hang under it, and the
// not-found message quotes it.
const QString C_HASH = u"fb522a6f08c7c7df337312e4e65ec1b57710672e"_s;

class VerificaVersaoConsole : public testing::TestWithParam<TCaso> {
protected:
    void SetUp() override
    {
        PULA_SEM_SERVIDOR(GetParam().Dialeto);
        Catalogo = std::make_unique<TTestCatalogue>(GetParam().Dialeto);
        AdicionaVersoes(*Catalogo);
        // Every case needs the logon line; only the Git case appends its own section below.
        QString ini = u"[SESSAO]\nLogonDatabase=%1\n"_s.arg(Catalogo->LogonDatabase());
        switch (GetParam().Repositorio) {
        case TRepositorioTeste::Local:
            EscreveFonte(Fontes, u"packages/PKG_CLIENTE.pck"_s, C_PACOTE);
            EscreveFonte(Fontes, u"triggers/TRG_PEDIDO.trg"_s, C_GATILHO);
            Local(QUrl::fromLocalFile(Fontes.path()).toString());
            break;
        case TRepositorioTeste::Subversion:
            // The server starts with trunk holding the two object files; the "procedures/" key
            // carries no bytes.
            Svn = std::make_unique<TSvnServer>(
                QMap<QString, QByteArray> {{u"trunk/packages/PKG_CLIENTE.pck"_s, C_PACOTE},
                    {u"trunk/triggers/TRG_PEDIDO.trg"_s, C_GATILHO}, {u"trunk/procedures/"_s, {}}});
            Local(Svn->Url(u"trunk"_s));
            break;
        case TRepositorioTeste::Git: {
            Git = std::make_unique<TFakeBitbucket>();
            // The repository path of the fake for the project and repository named in the location
            // JSON below.
            const QString repo = RepoPath(u"halvorn"_s, u"erp-db"_s);
            // The command resolves branch main through this answer to C_HASH before it lists any
            // folder.
            Git->AnswerJson(repo + u"/refs/branches/main?fields=name,target.hash,target.date,target.message"_s,
                BranchHeadJson(u"main"_s, C_HASH));
            // The source folders are read under db at that commit, matching the "path" in the
            // location JSON.
            const QString fontes = repo + u"/src/"_s + C_HASH + u"/db/"_s;
            // Publishes the seven folders the not-found message lists; only packages and triggers
            // hold a file, and the rest are empty listings.
            for (const QString& pasta : {u"packages"_s, u"procedures"_s, u"triggers"_s, u"views"_s, u"views/modelo"_s,
                     u"listasBI"_s, u"java"_s})
                PublishFolder(*Git, fontes, pasta,
                    pasta == u"packages"_s       ? QList<TFakeFile> {{u"PKG_CLIENTE.pck"_s, C_PACOTE}}
                        : pasta == u"triggers"_s ? QList<TFakeFile> {{u"TRG_PEDIDO.trg"_s, C_GATILHO}}
                                                 : QList<TFakeFile> {});
            // For Git the location is a JSON object naming the project, repository, path and
            // branch rather than a URL.
            Local(uR"({"project":"erp-db","repository":"halvorn","path":"db","branch":"main"})"_s);
            // Points the command's API calls at the loopback fake instead of a real server.
            ini += u"[GIT]\nApiBase=%1\n"_s.arg(Git->Base());
            break;
        }
        }
        // Written last, after the Git case may have added its section.
        Sandbox.WriteSettings(ini);
    }

    // Sets only the CTRUN entry of ERP's location, the one the check reads the object files from.
    void Local(const QString& ARaiz) { Catalogo->SetProjectLocation(u"ERP"_s, {{u"CTRUN"_s, ARaiz}}); }

    // Every file below the sandbox and the source folder, with its time: what the check must
    // leave as it was.
    QStringList Arquivos() const
    {
        // The fixture's Fontes folder is scanned in every case, even where it stays empty.
        QStringList arquivos;
        for (const QString& pasta : {Sandbox.Folder(), Fontes.path()})
            for (QDirIterator it(pasta, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
                 it.hasNext();) {
                const QFileInfo info(it.next());
                // Path plus modification time in milliseconds, so a file rewritten with the same
                // bytes still changes the listing.
                arquivos << info.filePath() + u' ' + QString::number(info.lastModified().toMSecsSinceEpoch());
            }
        // Sorted so the directory iteration order cannot make two identical listings differ.
        arquivos.sort();
        return arquivos;
    }

    // The finding lines of standard output.
    static QStringList Achados(const QString& ASaida, bool ATsv)
    {
        QStringList linhas;
        // A TSV finding has exactly four tabs (five columns); a text finding has "]: " after its
        // bracketed kind, which the summary line lacks.
        for (const QString& linha : ASaida.split(u'\n'))
            if (ATsv ? linha.count(u'\t') == 4 : linha.contains(u"]: "_s))
                linhas << linha;
        return linhas;
    }

    QString NaoEncontrado() const
    {
        // The message differs by repository: the local case gives the absolute folder, Subversion
        // gives the trunk URL with "/" and adds the root, and Git gives the commit and the db
        // path.
        switch (GetParam().Repositorio) {
        case TRepositorioTeste::Local:
            return u"Arquivo PKG_FALTA.pck não encontrado em %1 (pastas packages, procedures, triggers, views, "
                   "views/modelo, listasBI, java)."_s.arg(QDir(Fontes.path()).absolutePath());
        case TRepositorioTeste::Subversion:
            return u"Arquivo PKG_FALTA.pck não encontrado nas listagens de %1/ (pastas packages, procedures, triggers, "
                   "views, views/modelo, listasBI, java, e a raiz)."_s.arg(Svn->Url(u"trunk"_s));
        case TRepositorioTeste::Git:
            return u"Arquivo PKG_FALTA.pck não encontrado no commit %1 do branch main (pastas packages, procedures, "
                   "triggers, views, views/modelo, listasBI, java de db)."_s.arg(C_HASH);
        }
        // Reached only for a value outside the three enumerators; each case above returns.
        return {};
    }

    // Created per case in SetUp because it depends on the dialect.
    std::unique_ptr<TTestCatalogue> Catalogo;
    QTemporaryDir Fontes;
    // Svn and Git stay null except in their own case, and NaoEncontrado only dereferences the one
    // matching the parameter.
    std::unique_ptr<TSvnServer> Svn;
    std::unique_ptr<TFakeBitbucket> Git;
    TExeSandbox Sandbox;
};

TEST_P(VerificaVersaoConsole, ReportsEveryPlantedFaultWithItsScriptAndEndsWithStatus3)
{
    // Taken before the run so that any file created, deleted or touched by the check shows up in
    // the comparison at the end.
    const QStringList antes = Arquivos();
    const TExeSandbox::TResult resultado = Sandbox.RunInProcess({u"-VERIFICAVERSAO"_s, u"ERP"_s, u"3.1.0"_s});
    // Status 3 means the check ran and found something; output and errors are printed on failure.
    EXPECT_EQ(resultado.ExitCode, 3) << resultado.Out.toStdString() << resultado.Err.toStdString();
    QStringList esperados = {
        u"Versão [Versão]: A versão requerida 9.0 não é uma versão do projeto ERP."_s,
        u"Bloco 2, ordem 1, ERP_3.1.0_2_1 [SQL*Plus]: o comando sem terminador antes de uma linha em branco não é "
        "executado pelo SQL*Plus: update clientes set ativo = 'S'"_s,
        u"Bloco 2, ordem 2, ERP_3.1.0_2_2 [SQL*Plus]: Falta / no fim do comando. Comando: begin"_s,
        u"Bloco 2, ordem 3, ERP_3.1.0_2_3 [Macro]: Nenhuma macro expande %_VERSAO_ERRADA_% no script: o texto vai "
        "como está."_s,
        u"Bloco 2, ordem 4, ERP_3.1.0_2_4 [Saída]: A codificação de saída windows-1252 não tem \"→\" (U+2192) no "
        "script: vira \"?\" nos arquivos gerados."_s,
        u"Bloco 2, ordem 5, ERP_3.1.0_2_5 [Liquibase]: O changeSet gravado não é um XML bem formado: "_s,
        u"Bloco 2, ordem 6, ERP_3.1.0_2_6 [Liquibase]: O ID ERP_3.1.0_2_6 é de mais de um script ativo (mesmo bloco e "
        "ordem): o Liquibase tomaria os changeSets deles por um só. Mude a ordem de um deles."_s,
        u"Bloco 2, ordem 6, ERP_3.1.0_2_6 [Liquibase]: O esquema do Liquibase 3.1 recusa o changeSet gravado: "
        "Element 'changeSet', attribute 'runAlways': 'sim' is not a valid value of the union type 'booleanExp'."_s,
        u"Bloco 3, ordem 2, ERP_3.1.0_3_2 [Repositório]: "_s + NaoEncontrado(),
        u"Bloco 3, ordem 3, ERP_3.1.0_3_3 [Repositório]: O arquivo pkg_cliente.PCK já é chamado pelo script "
        "ERP_3.1.0_3_1: as duas chamadas compilam o mesmo arquivo."_s,
        u"Bloco 3, ordem 4, ERP_3.1.0_3_4 [Repositório]: Nome de arquivo recusado: [../fora.pck] sairia da pasta de "
        "saída."_s,
        u"Bloco 3, ordem 5, ERP_3.1.0_3_5 [Repositório]: O arquivo do repositório [Script_3.1.0.pdc] tem o nome de um "
        "arquivo gerado; renomeie-o no repositório."_s,
        u"Bloco 6, ordem 1, ERP_3.1.0_6_1 [Versão]: O script de fechamento não é o último da versão: o script "
        "ERP_3.1.0_6_2 roda depois dele."_s,
    };
    // The trigger's text is read where the folder is local; elsewhere it would be downloaded.
    if (GetParam().Repositorio == TRepositorioTeste::Local)
        esperados.insert(esperados.size() - 1,
            u"Bloco 3, ordem 6, ERP_3.1.0_3_6 [SQL*Plus]: Arquivo TRG_PEDIDO.trg: Falta / no fim do comando. Comando: "
            "CREATE OR REPLACE TRIGGER TRG_PEDIDO BEFORE INSERT ON PEDIDO FOR EACH ROW"_s);
    // Text form, not TSV; findings are compared in output order, by block and order, with the
    // version finding first.
    QStringList achados = Achados(resultado.Out, false);
    // The parser's own words after the fixed start.
    for (QString& achado : achados)
        if (achado.contains(u"não é um XML bem formado: "_s))
            achado = achado.section(u"formado: "_s, 0, 0) + u"formado: "_s;
    // Exact list equality, so a missing, extra or reordered finding all fail.
    EXPECT_EQ(achados, esperados) << resultado.Out.toStdString();
    // The count in the summary is the expected size: 13 findings, or 14 in the local case with the
    // trigger.
    EXPECT_TRUE(resultado.Out.contains(u"Verificação de ERP 3.1.0: %1 achado(s).\n"_s.arg(esperados.size())));
    // The check is read-only: no file in the sandbox or source folder was created, removed or
    // retimed.
    EXPECT_EQ(Arquivos(), antes);
}

TEST_P(VerificaVersaoConsole, ACleanVersionReportsNothingAndEndsWithStatus0)
{
    const QStringList antes = Arquivos();
    // 3.1.1 has the clean scripts and a changelog entry, and none of them should produce a
    // finding.
    const TExeSandbox::TResult resultado = Sandbox.RunInProcess({u"-VERIFICAVERSAO"_s, u"ERP"_s, u"3.1.1"_s});
    EXPECT_EQ(resultado.ExitCode, 0) << resultado.Out.toStdString() << resultado.Err.toStdString();
    EXPECT_EQ(Achados(resultado.Out, false), QStringList()) << resultado.Out.toStdString();
    EXPECT_TRUE(resultado.Out.contains(u"Verificação de ERP 3.1.1: nada encontrado.\n"_s));
    EXPECT_EQ(Arquivos(), antes);
}

// The Postgres dialect runs only with the local folder; the server-backed repositories run on
// SQLite.
INSTANTIATE_TEST_SUITE_P(Repositorios, VerificaVersaoConsole,
    testing::Values(TCaso {TDialetoTeste::Sqlite, TRepositorioTeste::Local},
        TCaso {TDialetoTeste::Postgres, TRepositorioTeste::Local},
        TCaso {TDialetoTeste::Sqlite, TRepositorioTeste::Subversion},
        TCaso {TDialetoTeste::Sqlite, TRepositorioTeste::Git}),
    NomeCaso);

// The real executable: the tab-separated form in the window's columns, and the statuses.
class VerificaVersaoExecutavel : public testing::Test {
protected:
    // Only the package is written here, so this fixture does not provide the trigger file.
    VerificaVersaoExecutavel()
    {
        AdicionaVersoes(Catalogo);
        EscreveFonte(Fontes, u"packages/PKG_CLIENTE.pck"_s, C_PACOTE);
        Catalogo.SetProjectLocation(u"ERP"_s, {{u"CTRUN"_s, QUrl::fromLocalFile(Fontes.path()).toString()}});
        // Uses the catalogue's file directly as the logon, unlike the parameterised fixture's
        // LogonDatabase.
        Sandbox.WriteSettings(u"[SESSAO]\nLogonDatabase=%1\n"_s.arg(Catalogo.File()));
    }
    TTestCatalogue Catalogo;
    QTemporaryDir Fontes;
    TExeSandbox Sandbox;
};

TEST_F(VerificaVersaoExecutavel, WritesTabSeparatedLinesInTheWindowsColumns)
{
    // Runs the real executable rather than in process, with --tsv selecting the tab-separated
    // form.
    const TExeSandbox::TResult resultado = Sandbox.Run({u"-VERIFICAVERSAO"_s, u"ERP"_s, u"3.1.0"_s, u"--tsv"_s});
    EXPECT_EQ(resultado.ExitCode, 3) << resultado.Err.toStdString();
    const QStringList linhas = resultado.Out.split(u'\n');
    // The version finding belongs to no script, so its block, order and ID columns are empty,
    // giving three leading tabs.
    EXPECT_TRUE(linhas.contains(u"\t\t\tVersão\tA versão requerida 9.0 não é uma versão do projeto ERP."_s))
        << resultado.Out.toStdString();
    // Columns in order: block, order, ID, kind, message.
    EXPECT_TRUE(linhas.contains(u"2\t2\tERP_3.1.0_2_2\tSQL*Plus\tFalta / no fim do comando. Comando: begin"_s));
    // The TSV form has no summary line.
    EXPECT_FALSE(resultado.Out.contains(u"achado(s)"_s));
}

TEST_F(VerificaVersaoExecutavel, AnErrorThatStopsTheCheckEndsWithStatus1)
{
    // An unknown version stops the check: status 1 and the error class and message on standard
    // error.
    const TExeSandbox::TResult desconhecida = Sandbox.Run({u"-VERIFICAVERSAO"_s, u"ERP"_s, u"7.7"_s});
    EXPECT_EQ(desconhecida.ExitCode, 1);
    EXPECT_TRUE(desconhecida.Err.contains(u"EBrimlowError: A versão 7.7 do projeto ERP não está no catálogo."_s))
        << desconhecida.Err.toStdString();
    // A missing version argument is a usage error with status 1.
    const TExeSandbox::TResult semVersao = Sandbox.Run({u"-VERIFICAVERSAO"_s, u"ERP"_s});
    EXPECT_EQ(semVersao.ExitCode, 1);
    EXPECT_TRUE(semVersao.Err.contains(u"Uso: -VERIFICAVERSAO <projeto> <versão> [<branch>] [--tsv]"_s));
    const TExeSandbox::TResult ajuda = Sandbox.Run({u"-HELP"_s});
    // The help text documents status 3 for this command.
    EXPECT_TRUE(ajuda.Out.contains(u"  3    -VERIFICAVERSAO found something"_s)) << ajuda.Out.toStdString();
}

} // namespace
