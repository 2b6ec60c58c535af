#include "generation/UGerador.h"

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

#include <algorithm>
#include <charconv>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString C_HIFENS = u"--------------------------------------------- "_s;

void AppendNumero(QByteArray& ALinha, qint64 ANumero)
{
    char digitos[24];
    const auto fim = std::to_chars(std::begin(digitos), std::end(digitos), ANumero).ptr;
    ALinha.append(digitos, fim - digitos);
}

// The text without its final line break (CR, LF or CR LF), if it has one.
QByteArrayView SemQuebraFinal(QByteArrayView ATexto)
{
    if (ATexto.endsWith('\n'))
        return ATexto.chopped(ATexto.endsWith("\r\n") ? 2 : 1);
    return ATexto.endsWith('\r') ? ATexto.chopped(1) : ATexto;
}

} // namespace

void CheckNomeNaoGerado(const QRegularExpression& ANomesGerados, const QString& ANome)
{
    if (ANomesGerados.match(ANome).hasMatch())
        throw EFileError(
            u"O arquivo do repositório [%1] tem o nome de um arquivo gerado; renomeie-o no repositório."_s.arg(ANome));
}

QRegularExpression NomesGerados(const QString& AVersao)
{
    return QRegularExpression(
        u"^(script_%1\\.(pdc|xml)|changelogs_%1\\.(pdc|pt\\.txt|es\\.txt)"
        u"|scr(patch|data|user)\\d{3,}(_\\d{3,})?\\.pdc)$"_s.arg(QRegularExpression::escape(AVersao)),
        QRegularExpression::CaseInsensitiveOption);
}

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
    if (ASession)
        IniciaGerador(*ASession, CIDPROJ, CIDVERS, ARepoVariables);
    FDestfolder = ADestfolder;
    if (!FDestfolder.endsWith(u'/'))
        FDestfolder += u'/';
    if (!QDir().mkpath(FDestfolder))
        WriteErrorAndAbort(u"Não foi possivel criar o diretório de output::"_s + FDestfolder, 101);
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
    FPreparoDaRede = TArtefatosRepositoryFactory::PreparaRede(FVersao->Local());
    const TCatalogueDialect& dialect = ASession.Dialect();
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
    if (!FVersao || FVersao->Projeto().isEmpty() || FVersao->Versao().isEmpty())
        throw EAssertionFailed(u"IniciaGerador deve ser invocado antes de gerar scripts"_s);
}

QString TGeradorScript::ReplaceMacros(const QString& AScript) const
{
    return FVersao->MacrosScript().Expande(AScript);
}

QString TGeradorScript::OutputFile(const QString& AName) const
{
    CheckSafeFileName(AName);
    FPastaDeSaida->ConfereNome(AName);
    return FDestfolder + AName;
}

void TGeradorScript::LoadSVNInfo()
{
    LRepository = TArtefatosRepositoryFactory::GetRepository(
        FVersao->Local(), FVersao->Projeto(), FVersao->Versao(), FRepoVariables, C_INITIALIZE_REPO);
    // Checking out into the repository's own folder would rewrite the sources in place.
    const QString fontes = QFileInfo(LRepository->PastaLocal()).canonicalFilePath();
    const QString saida = QFileInfo(FDestfolder).canonicalFilePath();
    if (!fontes.isEmpty() && (saida == fontes || saida.startsWith(fontes + u'/')))
        throw EFileError(u"A pasta de saída %1 fica na pasta do repositório %2; escolha outra pasta."_s.arg(
            FDestfolder, LRepository->PastaLocal()));
}

void TGeradorScript::AntecipaObjetos(const std::function<QString(const QString&)>& ANomeDoScript)
{
    if (!LRepository->PrefetchesFiles())
        return;
    TCatalogueQuery objetos(*FSession, u"ODSGeraObjetos"_s, FSession->Dialect().ODSGeraObjetos);
    objetos.SetVariable(Coluna::CIDPROJ, FVersao->Projeto());
    objetos.SetVariable(Coluna::CIDVERS, FVersao->Versao());
    objetos.Open();
    QStringList nomes;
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

void TGeradorScript::AdicionaScript(
    TArquivoTexto& AOutput, int& ACntScrUsua, const QString& AScriptOriginal, TTipoScript ATipoScript)
{
    QString AScript = ReplaceMacros(AScriptOriginal);
    if (EhObjeto(ATipoScript)) {
        if (AScript.isEmpty())
            return;
        QString nomeObjCompilar = AScript;
        if (AScript.startsWith(u'#')) {
            DecodeComandoScript(AScript, nomeObjCompilar);
        } else {
            if (!AScript.contains(u'@'))
                AScript.prepend(u'@');
            if (!AScript.contains(u';'))
                AScript.append(u';');
        }
        if (!nomeObjCompilar.isEmpty()) {
            if (!CheckoutFile(nomeObjCompilar)) {
                FObjetosNaoBaixados << nomeObjCompilar;
                AOutput.Add(u"Erro ao Baixa o Obj %1 ! Verifique as configurações e o script!!"_s.arg(nomeObjCompilar));
                return;
            }
            AOutput.Add(u"PROMPT Compilando: "_s + nomeObjCompilar + u';');
        }
    } else if (ATipoScript == TTipoScript::Usuario) {
        AdicionaScriptUsuario(AOutput, ACntScrUsua, [&](TArquivoTexto& AUserScript) { AUserScript.AddLines(AScript); });
        return;
    }
    if (!AScript.isEmpty())
        AOutput.Add(AScript);
}

void TGeradorScript::AdicionaDemanda(TArquivoTexto& AOutput, int& ACntScrUsua, qint64 AAtendimento, qint64 ATarefa,
    QByteArrayView AUsuario, const QDate& ADia)
{
    const QString dia = FormataDDMMYYYY(ADia, FDateSeparator);
    // The line passes through the macros, and only the user name can hold one.
    if (AUsuario.contains('%')) {
        AdicionaScript(AOutput, ACntScrUsua,
            u"---- Demanda: %1/Chamado: %2/Resp: %3/Data: %4"_s.arg(AAtendimento)
                .arg(ATarefa)
                .arg(QString::fromUtf8(AUsuario), dia),
            TTipoScript::Nenhum);
        return;
    }
    // Built from the row's bytes otherwise: a line for nearly every script.
    QByteArray& linha = FLinha;
    linha.resize(0);
    linha.append("---- Demanda: ");
    AppendNumero(linha, AAtendimento);
    linha.append("/Chamado: ");
    AppendNumero(linha, ATarefa);
    linha.append("/Resp: ").append(AUsuario).append("/Data: ").append(dia.toUtf8());
    AOutput.Write(QByteArrayView(linha));
    AOutput.EndLine();
}

bool TGeradorScript::AdicionaScriptUtf8(
    TArquivoTexto& AOutput, int& ACntScrUsua, QByteArrayView AScript, TTipoScript ATipoScript)
{
    if (EhObjeto(ATipoScript))
        return false;
    // A user script's file drops the text's final line break, as AddLines does.
    const QByteArrayView texto = ATipoScript == TTipoScript::Usuario ? SemQuebraFinal(AScript) : AScript;
    const std::optional<TMacros::TTextoUtf8> comMacros = FVersao->MacrosScript().ComMacros(texto);
    if (!comMacros)
        return false;
    const auto escreve = [&](TArquivoTexto& AArquivo) {
        if (texto.isEmpty())
            return;
        comMacros->Escreve(AArquivo);
        AArquivo.EndLine();
    };
    if (ATipoScript == TTipoScript::Usuario)
        AdicionaScriptUsuario(AOutput, ACntScrUsua, escreve);
    else
        escreve(AOutput);
    return true;
}

void TGeradorScript::AdicionaScriptUsuario(
    TArquivoTexto& AOutput, int& ACntScrUsua, const std::function<void(TArquivoTexto&)>& AConteudo)
{
    ++ACntScrUsua;
    const QString nomeObjCompilar = QString::asprintf("scrpatch%03d.pdc", ACntScrUsua);
    TArquivoTexto userScript(FCodePage, OutputFile(nomeObjCompilar));
    AConteudo(userScript);
    userScript.Commit();
    AOutput.Add(u"PROMPT Compilando: "_s + nomeObjCompilar + u';');
    AOutput.Add(u'@' + nomeObjCompilar + u';');
}

void TGeradorScript::DoGeraScript()
{
    CheckInitialized();
    FObjetosNaoBaixados.clear();
    int cntScrUsua = 0;
    const QString fileName = OutputFile(u"Script_%1.pdc"_s.arg(FVersao->Versao()));
    LoadSVNInfo();
    AntecipaObjetos([this](const QString& AScript) {
        QString script = ReplaceMacros(AScript);
        QString nome = script;
        if (script.startsWith(u'#'))
            DecodeComandoScript(script, nome);
        return nome;
    });
    // Written as it is built, beside its name: it takes its place whole at the end.
    TArquivoTexto outputscriptFile(FCodePage, fileName);

    const auto finaliza = [&] {
        ODSGeraScripts->Close();
        if (QDir().mkpath(QFileInfo(fileName).absolutePath()))
            outputscriptFile.Commit();
        UnloadSVNInfo();
    };
    const auto gera = [&] {
        for (const QString& line :
            {C_HIFENS, u"---** Gerado por Brimlow "_s, u"---** Projeto: %_PROJETO_%"_s, u"---** Versão.: %_VERSAO_%"_s,
                u"---** Data...: %_DATA_%"_s, C_HIFENS, u"WHENEVER SQLERROR EXIT;"_s, u"SET AUTOPRINT OFF;"_s})
            AdicionaScript(outputscriptFile, cntScrUsua, line, TTipoScript::Nenhum);

        qint64 blocoAtual = 0;
        TCatalogueQuery& scripts = *ODSGeraScripts;
        for (; !scripts.Eof(); scripts.Next()) {
            const qint64 novoBloco = scripts.FieldAsInteger(Coluna::CIDBLOC);
            if (novoBloco != blocoAtual) {
                AdicionaScript(outputscriptFile, cntScrUsua, C_HIFENS, TTipoScript::Nenhum);
                AdicionaScript(outputscriptFile, cntScrUsua, u"---- "_s + scripts.FieldAsString(Coluna::CDESCBLOC),
                    TTipoScript::Nenhum);
                AdicionaScript(outputscriptFile, cntScrUsua, C_HIFENS, TTipoScript::Nenhum);
                blocoAtual = novoBloco;
            }
            const qint64 atendimento = scripts.FieldAsInteger(Coluna::ATENDIMENTO);
            const qint64 tarefa = scripts.FieldAsInteger(Coluna::TAREFA);
            const QByteArrayView usuario = scripts.FieldAsUtf8(Coluna::CLOGIUSUA);
            if (!(atendimento == 0 && tarefa == 0 && usuario == "ADMIN"))
                AdicionaDemanda(
                    outputscriptFile, cntScrUsua, atendimento, tarefa, usuario, scripts.FieldAsDay(Coluna::DDATASCRI));
            const auto tipo = static_cast<TTipoScript>(scripts.FieldAsInteger(Coluna::CIDTIPS));
            if (!AdicionaScriptUtf8(outputscriptFile, cntScrUsua, scripts.FieldAsUtf8(Coluna::CSCRISCRI), tipo))
                AdicionaScript(outputscriptFile, cntScrUsua, scripts.FieldAsString(Coluna::CSCRISCRI), tipo);
        }
        GeraScriptChangeLog();
    };
    ExecutaESalva(gera, finaliza);
}

// ---------------------------------------------------------------------------------------
// Change-log script and release notes

const std::vector<TEntradaChangeLog>& TGeradorScript::EntradasChangeLog()
{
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
    return FEntradasChangeLog.emplace(std::move(entradas));
}

void TGeradorScript::GeraScriptChangeLog()
{
    CheckInitialized();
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
    TArquivoTexto arquivo(FCodePage, OutputFile(u"Changelogs_%1.%2.txt"_s.arg(FVersao->Versao(), ALang)));
    ExecutaESalva(
        [&] { EscreveNotas(arquivo, *FVersao, EntradasChangeLog(), ALang == u"pt"_s); }, [&] { arquivo.Commit(); });
}

// ---------------------------------------------------------------------------------------
// Class operations

QStringList TGeradorScript::GeraScript(
    TCatalogueSession& ASession, const QString& CIDPROJ, const QString& CIDVERS, const QString& ADestfolder)
{
    const std::unique_ptr<TGeradorScript> gerador
        = Create(&ASession, CIDPROJ, CIDVERS, ADestfolder, emptyRepoVar.Clear());
    gerador->DoGeraScript();
    return gerador->ObjetosNaoBaixados();
}

void TGeradorScript::GeraChangeLog(
    TCatalogueSession& ASession, const QString& CIDPROJ, const QString& CIDVERS, const QString& ADestfolder)
{
    Create(&ASession, CIDPROJ, CIDVERS, ADestfolder, emptyRepoVar.Clear())->DoGeraChangeLog();
}
