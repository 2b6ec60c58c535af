/*
 * Generates one version's release material. Create reads the version and opens its scripts and
 * change-log queries. DoGeraScript then walks the scripts in order, writing through
 * TEscritorScript and checking object files out of the version's repository, and ends with the
 * change-log script. DoGeraChangeLog writes the two release notes. The change-log entries are read
 * from their query once and shared by all three change-log outputs. Every output name goes through
 * OutputFile, and a checked-out name matching a generated file is refused. The repository lives
 * only for one DoGeraScript.
 */
#include "generation/UGerador.h"

#include "generation/UEscritorScript.h"
#include "generation/UEscritoresChangeLog.h"

#include "catalogue/UColunas.h"
#include "frame/UConsole.h"
#include "frame/UData.h"
#include "frame/UErros.h"
#include "frame/UMainIni.h"
#include "frame/UTexto.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringBuilder>

using namespace Qt::Literals::StringLiterals;

void CheckNomeNaoGerado(const QRegularExpression& ANomesGerados, const QString& ANome)
{
    if (ANomesGerados.match(ANome).hasMatch())
        throw EFileError(
            u"O arquivo do repositório [%1] tem o nome de um arquivo gerado; renomeie-o no repositório."_s.arg(ANome));
}

QRegularExpression NomesGerados(const QString& AVersao)
{
    // For version 1.2 this matches Script_1.2.pdc, CHANGELOGS_1.2.es.txt or scrpatch001_002.pdc,
    // but not scrpatch01.pdc, which has fewer than three digits. Escaping the version makes its
    // dot match only a dot.
    return QRegularExpression(
        u"^(script_%1\\.(pdc|xml)|changelogs_%1\\.(pdc|pt\\.txt|es\\.txt)"
        u"|scr(patch|data|user)\\d{3,}(_\\d{3,})?\\.pdc)$"_s.arg(QRegularExpression::escape(AVersao)),
        QRegularExpression::CaseInsensitiveOption);
}

// The generator starts with the pattern for an empty version. IniciaGerador replaces it with the
// pattern for the real version.
TGeradorScript::TGeradorScript()
    : FNomesGerados(NomesGerados({}))
{
}

TGeradorScript::~TGeradorScript()
{
    FinalizaGerador();
}

std::unique_ptr<TGeradorScript> TGeradorScript::Create(TCatalogueSession* ASession, const QString& CIDPROJ,
    const QString& CIDVERS, const QString& ADestfolder, const TProjectRepositoryVariables& ARepoVariables)
{
    auto gerador = std::make_unique<TGeradorScript>();
    // If Inicializa throws, the unique_ptr deletes the half-built generator, and its destructor
    // resets any queries already opened.
    gerador->Inicializa(ASession, CIDPROJ, CIDVERS, ADestfolder, ARepoVariables);
    return gerador;
}

void TGeradorScript::Inicializa(TCatalogueSession* ASession, const QString& CIDPROJ, const QString& CIDVERS,
    const QString& ADestfolder, const TProjectRepositoryVariables& ARepoVariables)
{
    // Object files are copied byte by byte around their macros: the code page must write
    // ASCII as it stands, or one file would mix two encodings.
    FCodePage = OutputCodePage();
    FDateSeparator = DateSeparator();
    if (!CodePageFor(FCodePage).AsciiCompatible)
        throw EBrimlowError(u"Codificação de saída [%1] (Codificacao da seção SAIDA) não é compatível com ASCII; "
                            u"use uma codificação de 8 bits, como windows-1252, ou UTF-8."_s.arg(FCodePage));
    // Without a session no version is read, so CheckInitialized later refuses every generation.
    if (ASession)
        IniciaGerador(*ASession, CIDPROJ, CIDVERS, ARepoVariables);
    FDestfolder = ADestfolder;
    // The trailing slash lets names be joined by plain concatenation: folder "out" and name
    // "a.pdc" give "out/a.pdc".
    if (!FDestfolder.endsWith(u'/'))
        FDestfolder += u'/';
    if (!QDir().mkpath(FDestfolder))
        WriteErrorAndAbort(u"Não foi possivel criar o diretório de output::"_s + FDestfolder, 101);
    // Built only after the folder exists. Without a session, it is checked against an empty list
    // of catalogue files.
    FPastaDeSaida.emplace(FDestfolder, ASession ? ASession->ArquivosDoCatalogo() : QStringList());
}

void TGeradorScript::IniciaGerador(TCatalogueSession& ASession, const QString& CIDPROJ, const QString& CIDVERS,
    const TProjectRepositoryVariables& ARepoVariables)
{
    WriteConsole(u"%1 - %2@%3"_s.arg(ASession.ServerVersion(), ASession.LogonUsername, ASession.NomeCatalogo()), true);
    FSession = &ASession;
    FRepoVariables = ARepoVariables;
    // The location is read with the version, so that what reaching its server needs loads
    // while the scripts are read.
    FVersao = std::make_unique<const TVersaoLida>(ASession, CIDPROJ, CIDVERS);
    // Without its row there is nothing to generate; an empty project or version is left to
    // the writers' own check.
    if (!FVersao->NoCatalogo() && !CIDPROJ.isEmpty() && !CIDVERS.isEmpty())
        throw EBrimlowError(u"Projeto/Versão não encontrado: "_s + CIDPROJ + u'/' + CIDVERS);
    // Started right after the version is read, so this work overlaps the opening of the queries
    // below.
    FPreparoDaRede = TArtefatosRepositoryFactory::PreparaRede(FVersao->Local());
    const TCatalogueDialect& dialect = ASession.Dialect();
    // Both queries bind the project and the version, and are opened here. DoGeraScript and
    // EntradasChangeLog therefore find them on their first row.
    const auto abre = [&](std::unique_ptr<TCatalogueQuery>& AQuery, const QString& AName, const QString& ASql) {
        AQuery = std::make_unique<TCatalogueQuery>(ASession, AName, ASql);
        AQuery->SetVariable(Coluna::CIDPROJ, CIDPROJ);
        AQuery->SetVariable(Coluna::CIDVERS, CIDVERS);
        AQuery->Open();
    };
    // Compiled once for the run: every object file's name is checked against it.
    FNomesGerados = NomesGerados(CIDVERS);
    abre(ODSGeraScripts, u"ODSGeraScripts"_s, dialect.ODSGeraScripts);
    abre(ODSGeraChangeLogs, u"ODSGeraChangeLogs"_s, dialect.ODSGeraChangeLogs);
}

void TGeradorScript::FinalizaGerador()
{
    ODSGeraScripts.reset();
    ODSGeraChangeLogs.reset();
}

void TGeradorScript::CheckInitialized() const
{
    // This is the check that IniciaGerador leaves an empty project or version to.
    if (!FVersao || FVersao->Projeto().isEmpty() || FVersao->Versao().isEmpty())
        throw EAssertionFailed(u"IniciaGerador deve ser invocado antes de gerar scripts"_s);
}

QString TGeradorScript::ReplaceMacros(const QString& AScript) const
{
    return FVersao->MacrosScript().Expande(AScript);
}

QString TGeradorScript::OutputFile(const QString& AName) const
{
    // The name is checked on its own first, then against the program's files, and only then joined
    // to the folder.
    CheckSafeFileName(AName);
    FPastaDeSaida->ConfereNome(AName);
    return FDestfolder % AName;
}

void TGeradorScript::LoadSVNInfo()
{
    LRepository = TArtefatosRepositoryFactory::GetRepository(
        FVersao->Local(), FVersao->Projeto(), FVersao->Versao(), FRepoVariables, C_INITIALIZE_REPO);
    // Checking out into the repository's own folder would rewrite the sources in place.
    const QString fontes = QFileInfo(LRepository->PastaLocal()).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a missing repository folder
    // skips the check. Canonical paths catch an output folder reached through links or "..".
    const QString saida = QFileInfo(FDestfolder).canonicalFilePath();
    // The added "/" keeps a sibling such as "src2" from counting as inside "src".
    if (!fontes.isEmpty() && (saida == fontes || saida.startsWith(fontes + u'/')))
        throw EFileError(u"A pasta de saída %1 fica na pasta do repositório %2; escolha outra pasta."_s.arg(
            FDestfolder, LRepository->PastaLocal()));
}

void TGeradorScript::AntecipaObjetos(const std::function<QString(const QString&)>& ANomeDoScript)
{
    // Repositories that do not fetch ahead skip the extra query altogether.
    if (!LRepository->PrefetchesFiles())
        return;
    TCatalogueQuery objetos(*FSession, u"ODSGeraObjetos"_s, FSession->Dialect().ODSGeraObjetos);
    objetos.SetVariable(Coluna::CIDPROJ, FVersao->Projeto());
    objetos.SetVariable(Coluna::CIDVERS, FVersao->Versao());
    objetos.Open();
    QStringList nomes;
    // Rows for which ANomeDoScript returns empty, such as a "#" text without a file tag, are left
    // out of the list.
    for (; !objetos.Eof(); objetos.Next())
        if (const QString nome = ANomeDoScript(objetos.FieldAsString(Coluna::CSCRISCRI)); !nome.isEmpty())
            nomes << nome;
    LRepository->PrefetchFiles(nomes);
}

void TGeradorScript::UnloadSVNInfo()
{
    LRepository.reset();
}

bool TGeradorScript::CheckoutFile(QString& AFileName)
{
    const QString nome = CleanFileName(AFileName);
    CheckNomeNaoGerado(FNomesGerados, nome);
    // A kind may write the name as given, another the name cleaned.
    FPastaDeSaida->ConfereNome(nome);
    FPastaDeSaida->ConfereNome(AFileName);
    return LRepository->CheckoutFile(FDestfolder, AFileName);
}

// ---------------------------------------------------------------------------------------
// Deployment script

void TGeradorScript::DecodeComandoScript(QString& AScript, QString& AnomeObjCompilar)
{
    // Copied because AScript is overwritten before the file tag is looked up.
    const QString texto = AScript;
    const QString upper = texto.toUpper();
    const auto GetNodeValue = [&](const QString& ANode) -> QString {
        const QString abre = (u'<' + ANode + u'>').toUpper();
        const QString fecha = (u"</"_s + ANode + u'>').toUpper();
        const qsizetype p1 = upper.indexOf(abre);
        const qsizetype p2 = upper.indexOf(fecha);
        if (p1 < 0 || p2 < 0 || p2 < p1 + abre.size())
            return {};
        return texto.mid(p1 + abre.size(), p2 - p1 - abre.size());
    };
    AScript = GetNodeValue(u"cmd"_s);
    AnomeObjCompilar = GetNodeValue(u"file"_s);
}

void TGeradorScript::AdicionaObjeto(TEscritorScript& AScript, const QString& ATexto)
{
    QString comando = ReplaceMacros(ATexto);
    // A text the macros leave empty writes nothing, not even a call.
    if (comando.isEmpty())
        return;
    // The name is taken before the "@" and ";" are added: "pkg.sql" becomes command "@pkg.sql;"
    // with name "pkg.sql". A text already holding "@" or ";" keeps it, and a "#" text takes both
    // from its tags.
    QString nome = comando;
    if (comando.startsWith(u'#')) {
        DecodeComandoScript(comando, nome);
    } else {
        if (!comando.contains(u'@'))
            comando.prepend(u'@');
        if (!comando.contains(u';'))
            comando.append(u';');
    }
    // An empty name, such as a "#" text without a file tag, skips the checkout. Objeto then writes
    // only the command, with no PROMPT line.
    if (!nome.isEmpty() && !CheckoutFile(nome)) {
        // Kept for GeraScript's caller. The script gets the error line in place of the call.
        FObjetosNaoBaixados << nome;
        AScript.ObjetoNaoBaixado(nome);
        return;
    }
    AScript.Objeto(nome, comando);
}

void TGeradorScript::DoGeraScript()
{
    CheckInitialized();
    // Cleared so the list covers this run only.
    FObjetosNaoBaixados.clear();
    // Written as it is built, unnamed: it takes its place whole at the end.
    TEscritorScript script(
        *FVersao, FCodePage, FDateSeparator, [this](const QString& ANome) { return OutputFile(ANome); });
    // The repository must exist before AntecipaObjetos and the walk; finaliza releases it.
    LoadSVNInfo();
    // This follows AdicionaObjeto's naming: macros first, then the file tag of a "#" text, or else
    // the whole text. Any difference would prefetch names the walk never checks out.
    AntecipaObjetos([this](const QString& AScript) {
        QString script = ReplaceMacros(AScript);
        QString nome = script;
        if (script.startsWith(u'#'))
            DecodeComandoScript(script, nome);
        return nome;
    });
    // finaliza closes the scripts query and commits the main script only when the output folder
    // exists or can be made again. It releases the repository in either case.
    const auto finaliza = [&] {
        ODSGeraScripts->Close();
        if (QDir().mkpath(FDestfolder))
            script.Commit();
        UnloadSVNInfo();
    };
    const auto gera = [&] {
        script.Cabecalho();
        qint64 blocoAtual = 0;
        for (TCatalogueQuery& scripts = *ODSGeraScripts; !scripts.Eof(); scripts.Next()) {
            // A title is written whenever CIDBLOC differs from the previous row's, so rows must
            // come grouped by block. Because blocoAtual starts at 0, a first row with CIDBLOC 0
            // gets no title.
            if (const qint64 bloco = scripts.FieldAsInteger(Coluna::CIDBLOC); bloco != blocoAtual) {
                script.Bloco(scripts.FieldAsString(Coluna::CDESCBLOC));
                blocoAtual = bloco;
            }
            const qint64 atendimento = scripts.FieldAsInteger(Coluna::ATENDIMENTO);
            const qint64 tarefa = scripts.FieldAsInteger(Coluna::TAREFA);
            const QByteArrayView usuario = scripts.FieldAsUtf8(Coluna::CLOGIUSUA);
            // Only a row with both numbers 0 and the user exactly "ADMIN" goes without a demand
            // line.
            if (!(atendimento == 0 && tarefa == 0 && usuario == "ADMIN"))
                script.Demanda(atendimento, tarefa, usuario, scripts.FieldAsDay(Coluna::DDATASCRI));
            // CIDTIPS chooses the path. Object kinds go through checkout, the user kind gets a
            // file of its own, and every other kind is written inline.
            const auto tipo = static_cast<TTipoScript>(scripts.FieldAsInteger(Coluna::CIDTIPS));
            if (EhObjeto(tipo))
                AdicionaObjeto(script, scripts.FieldAsString(Coluna::CSCRISCRI));
            else if (tipo == TTipoScript::Usuario)
                script.ScriptUsuario(scripts.FieldAsUtf8(Coluna::CSCRISCRI));
            else
                script.Script(scripts.FieldAsUtf8(Coluna::CSCRISCRI));
        }
        // The change-log script is written after the last row, inside the same ExecutaESalva as
        // the main script.
        GeraScriptChangeLog();
    };
    ExecutaESalva(gera, finaliza);
}

// ---------------------------------------------------------------------------------------
// Change-log script and release notes

const std::vector<TEntradaChangeLog>& TGeradorScript::EntradasChangeLog()
{
    // Later calls return the kept entries and leave the query, already at its end, untouched.
    if (FEntradasChangeLog)
        return *FEntradasChangeLog;
    // The query was opened on its first row with the generator; read once for all outputs.
    std::vector<TEntradaChangeLog> entradas;
    for (TCatalogueQuery& entries = *ODSGeraChangeLogs; !entries.Eof(); entries.Next())
        entradas.push_back({entries.FieldAsInteger(Coluna::NORDECHGL), entries.FieldAsString(Coluna::CTIPOCHGL),
            entries.FieldAsString(Coluna::CMODUCHGL), entries.FieldAsString(Coluna::CCLIECHGL),
            entries.FieldAsInteger(Coluna::ATENDIMENTO), entries.FieldAsInteger(Coluna::TAREFA),
            entries.FieldAsString(Coluna::CCOMECHGL), entries.FieldAsString(Coluna::CCMESCHGL),
            entries.FieldAsString(Coluna::TipoCHGL)});
    // emplace returns a reference to the stored vector, which lives as long as the generator.
    return FEntradasChangeLog.emplace(std::move(entradas));
}

void TGeradorScript::GeraScriptChangeLog()
{
    CheckInitialized();
    // The file is opened before ExecutaESalva, so a refused output name fails before anything is
    // written.
    TArquivoTexto arquivo(FCodePage, OutputFile(u"Changelogs_%1.pdc"_s.arg(FVersao->Versao())));
    ExecutaESalva([&] { EscreveScriptChangeLog(arquivo, *FVersao, EntradasChangeLog()); }, [&] { arquivo.Commit(); });
}

void TGeradorScript::DoGeraChangeLog()
{
    GeraChl(u"pt"_s);
    GeraChl(u"es"_s);
}

void TGeradorScript::GeraChl(const QString& ALang)
{
    // Version 1.2 with "es" gives Changelogs_1.2.es.txt, a name that NomesGerados refuses from the
    // repository.
    TArquivoTexto arquivo(FCodePage, OutputFile(u"Changelogs_%1.%2.txt"_s.arg(FVersao->Versao(), ALang)));
    ExecutaESalva(
        [&] { EscreveNotas(arquivo, *FVersao, EntradasChangeLog(), ALang == u"pt"_s); }, [&] { arquivo.Commit(); });
}

// ---------------------------------------------------------------------------------------
// Class operations

QStringList TGeradorScript::GeraScript(
    TCatalogueSession& ASession, const QString& CIDPROJ, const QString& CIDVERS, const QString& ADestfolder)
{
    // The generator is destroyed on return, after its list has been copied out.
    const std::unique_ptr<TGeradorScript> gerador
        = Create(&ASession, CIDPROJ, CIDVERS, ADestfolder, emptyRepoVar.Clear());
    gerador->DoGeraScript();
    return gerador->ObjetosNaoBaixados();
}

void TGeradorScript::GeraChangeLog(
    TCatalogueSession& ASession, const QString& CIDPROJ, const QString& CIDVERS, const QString& ADestfolder)
{
    // The temporary generator lives until the end of this statement, so both release notes are
    // written before it is destroyed.
    Create(&ASession, CIDPROJ, CIDVERS, ADestfolder, emptyRepoVar.Clear())->DoGeraChangeLog();
}
