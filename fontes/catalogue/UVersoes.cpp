/*
 * Validates and stores the catalogue's projects and versions, along with their repository location
 * rows and the three frame scripts each version carries, and copies one version's scripts into
 * another. Free helpers check field widths and identifiers, turn empty texts and invalid dates
 * into typed nulls, and build the PL/SQL frame texts. TVersoes first checks existence with read
 * queries, then runs each write through NaVersao, which wraps it in one session transaction and
 * turns a busy-catalogue error into one naming the version. Each write method ends by announcing
 * its change through AvisaAlteracao, inside that same transaction.
 */
#include "catalogue/UVersoes.h"

#include "catalogue/UAvisos.h"
#include "catalogue/UCatalogo.h"
#include "catalogue/UDialetoVersoes.h"
#include "catalogue/UManutencao.h"
#include "frame/UErros.h"
#include "frame/UMainIni.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Widths of the catalogue columns the dialogs write (the catalogue file does not enforce them).
constexpr int C_TAM_PROJETO = 30;
constexpr int C_TAM_VERSAO = 10;
constexpr int C_TAM_DESCRICAO = 100;
constexpr int C_TAM_RAIZ = 500;
constexpr int C_TAM_PASTA = 30;
constexpr int C_TAM_MODELOS = 20;

// Ninety-five asterisks, used as the banner lines of the wrong-version message built by
// TextoValidaVersao.
const QString C_ASTERISCOS(95, u'*');

// Counts QString::size(), that is UTF-16 units rather than bytes. A 30-character project id passes
// C_TAM_PROJETO and a 31-character one throws; .arg(ARotulo, AValor) fills %1 and %2, then
// .arg(AMaximo) fills %3.
void ConfereTamanho(const QString& AValor, int AMaximo, const QString& ARotulo)
{
    if (AValor.size() > AMaximo)
        throw ECatalogueError(u"%1 \"%2\" tem mais de %3 caracteres."_s.arg(ARotulo, AValor).arg(AMaximo));
}

void ConfereIdentificador(const QString& AValor, int AMaximo, const QString& ARotulo)
{
    // The blank test on the trimmed value comes first, so "   " is refused as missing rather than
    // measured; the length check then counts the untrimmed text, spaces included.
    if (AValor.trimmed().isEmpty())
        throw ECatalogueError(u"Informe o identificador %1."_s.arg(ARotulo));
    ConfereTamanho(AValor, AMaximo, u"O identificador %1"_s.arg(ARotulo));
}

// A new version's identifier names every output file of the version ("Script_<versão>.pdc").
void ConfereIdVersao(const QString& AId)
{
    // Precondition: ConfereIdentificador has already run, so AId holds a non-blank character and
    // front() and back() are valid.
    const bool controle
        = std::any_of(AId.cbegin(), AId.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    // For example "1.0/2", "1..2", " 1.0" and "1.0 " are all refused, while "1.0.2" passes.
    if (controle || AId.contains(u'/') || AId.contains(u'\\') || AId.contains(u".."_s) || AId.front().isSpace()
        || AId.back().isSpace())
        throw ECatalogueError(u"O identificador da versão não pode ter barras, \"..\", caracteres de controle nem "
                              u"brancos no início ou no fim."_s);
}

void ConfereUrl(const TLocalizacao& AUrl)
{
    // Widths enforced: root 500, each of the six folders 30, Modelos 20.
    ConfereTamanho(AUrl.Raiz, C_TAM_RAIZ, u"URI / Git Json"_s);
    // Pairs of field pointer and label let one loop check six folders; the labels are plain ASCII,
    // so fromLatin1 reads them as they are.
    const std::pair<const QString*, const char*> pastas[]
        = {{&AUrl.Packages, "Packages"}, {&AUrl.Procedures, "Procedures"}, {&AUrl.Triggers, "Triggers"},
            {&AUrl.Views, "Views"}, {&AUrl.Scripts, "Scripts"}, {&AUrl.Java, "Java"}};
    for (const auto& [valor, rotulo] : pastas)
        ConfereTamanho(*valor, C_TAM_PASTA, QString::fromLatin1(rotulo));
    ConfereTamanho(AUrl.Modelos, C_TAM_MODELOS, u"Modelos"_s);
}

QVariant TextoOuNulo(const QString& ATexto)
{
    // An empty (or null) text becomes a null QVariant of QString type, so the statement binds NULL
    // rather than an empty string.
    return ATexto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(ATexto);
}

QVariant DataOuNula(const QDate& AData)
{
    // A valid date is stored at midnight through CatalogueDateToText; an invalid or default QDate
    // becomes a typed NULL.
    return AData.isValid() ? QVariant(CatalogueDateToText(QDateTime(AData, QTime(0, 0))))
                           : QVariant(QMetaType(QMetaType::QString));
}

TLocalizacao LeLocalizacao(const TCatalogueQuery& AQuery, const QString& ASufixo)
{
    // Column names are the code plus the suffix: "CTRUN" with "URLP" reads column CTRUNURLP.
    const auto campo
        = [&](const char* ACodigo) { return AQuery.FieldAsString(QString::fromLatin1(ACodigo) + ASufixo); };
    // The braces fill TLocalizacao in member order, so CVWMD lands in Modelos and CSCRI in
    // Scripts; reordering either list would swap fields silently.
    return {campo("CTRUN"), campo("CPACK"), campo("CPROC"), campo("CTRIG"), campo("CVIEW"), campo("CVWMD"),
        campo("CSCRI"), campo("CJAVA")};
}

QString Linhas(const QStringList& ALinhas)
{
    // A trailing empty element yields a trailing newline, as TextoValidaVersao uses.
    return ALinhas.join(u'\n');
}

} // namespace

QString DefaultBaseUrl()
{
    // Empty when the setting is absent.
    return LeConfiguracao(u"SVN"_s, u"DefaultBaseUrl"_s, {});
}

TLocalizacao LocalizacaoPadrao()
{
    // Same member order as TLocalizacao; Modelos defaults to "views/modelo" under the views
    // folder.
    return {DefaultBaseUrl(), u"packages"_s, u"procedures"_s, u"triggers"_s, u"views"_s, u"views/modelo"_s,
        u"listasBI"_s, u"java"_s};
}

QString TextoValidaVersao(TMoldura AMoldura)
{
    // Each framed message line becomes a quoted literal inside a PL/SQL concatenation; the text
    // inserted by arg is not escaped, so it must contain no single quote.
    const QString linha = u"               Chr(13) || '%1' ||"_s;
    // Only the first comment line differs between creation and re-creation (REQUERIDO vs
    // REQUERIDA). '%_VERSAO_REQ_%' stays in the text as a literal placeholder, since nothing here
    // replaces it.
    return Linhas({AMoldura == TMoldura::Criacao ? u"---VALIDA VERSÃO DO CFGGERA ATUAL X MIN.REQUERIDO"_s
                                                 : u"---VALIDA VERSÃO DO CFGGERA ATUAL X MIN.REQUERIDA"_s,
        u"DECLARE"_s, u"  Versao_Atual VARCHAR2(50);"_s, u"  MsgErro      VARCHAR2(1000);"_s, u"BEGIN"_s,
        u"  SELECT CVERSCFG INTO Versao_Atual"_s, u"  FROM CFGGERA;"_s,
        u"  IF ConverteVersaoStrToNum(Versao_Atual) < ConverteVersaoStrToNum('%_VERSAO_REQ_%') THEN"_s,
        u"    MsgErro := Chr(13) || '"_s + C_ASTERISCOS + u"' ||"_s,
        linha.arg(u"******   !!!ATENÇÃO VERSÃO ERRADA!!! !!!ATENÇÃO VERSÃO ERRADA!!! "
                  u"!!!ATENÇÃO VERSÃO ERRADA!!! **"_s),
        linha.arg(C_ASTERISCOS),
        u"               Chr(13) || '******  Voce esta rodando a versao errada! Versão atual:' || "
        u"Versao_Atual || ' Esperado:' || '%_VERSAO_REQ_%' ||"_s,
        linha.arg(u"******  Rode primeiro as versões anteriores entre a atual até a esperada! "_s),
        u"               Chr(13) || '"_s + C_ASTERISCOS + u"';"_s, u"    RAISE_APPLICATION_ERROR(-20205, MsgErro);"_s,
        u"  END IF;"_s, u"END;"_s, u"/"_s, QString()});
}

QString TextoBloqueiaSistema()
{
    // Unlike TextoValidaVersao, the list has no trailing empty element, so the text ends at "/"
    // without a newline.
    return Linhas({u"---DROPA TRIGGERS DE AUDITORIA e BLOQUEIA O SISTEMA"_s, u"BEGIN"_s,
        u"  ---DROPA TRIGGERS DE AUDITORIA"_s, u"  AUDITORIA_PACK.TRIGGER_LOGS_DROP;"_s, u"  ---BLOQUEIA O SISTEMA"_s,
        u"  RECOMPILA('I');"_s, u"END;"_s, u"/"_s});
}

QString TextoFimVersao()
{
    // '%_VERSAO_%' is written literally; the block sets CVERSCFG to it and rebuilds the audit
    // triggers only when CAUIMGERA is 'S'.
    return Linhas({u"---RECOMPILA TRIGGER DE DBSTARTUP QUANDO ELA EXISTIR..."_s, u"DECLARE"_s, u"  TCOUNT    NUMBER;"_s,
        u"  CTRLIMPRE VARCHAR2(1);"_s, u"BEGIN"_s,
        u"  SELECT COUNT(*) INTO TCOUNT FROM USER_TRIGGERS T WHERE UPPER(T.TRIGGER_NAME) = 'DBSTARTUP';"_s,
        u"  IF TCOUNT > 0 THEN"_s, u"    EXECUTE IMMEDIATE 'ALTER TRIGGER dbstartup COMPILE DEBUG';"_s, u"  END IF;"_s,
        u"  RECOMPILA('F');"_s, u"  UPDATE CFGGERA"_s, u"  SET CVERSCFG = '%_VERSAO_%';"_s, u"  COMMIT;"_s,
        u"  SELECT CAUIMGERA INTO CTRLIMPRE  FROM CFGGERA;"_s, u"  IF CTRLIMPRE = 'S' THEN"_s,
        u"    AUDITORIA_PACK.TRIGGER_LOGS_MAKER;"_s, u"  END IF;"_s, u"END;"_s, u"/"_s});
}

QString MensagemMergeMesmaVersao()
{
    return u"Não é possivel exportar um Projeto/Versão para ele mesmo!"_s;
}

QString PerguntaMerge(const TVersaoRef& AOrigem, const TVersaoRef& ADestino)
{
    // The four-argument arg fills %1 to %4 in one pass, so a project name that itself contains
    // "%2" is not substituted again.
    return u"Confirma o Merge dos artefatos de [%1/%2] para [%3/%4]?\r\n"
           u"(Esta ação irá copiar os scripts de A para B, Ignorando blocos Inicial e Final)"_s.arg(
               AOrigem.Projeto, AOrigem.Versao, ADestino.Projeto, ADestino.Versao);
}

// ---------------------------------------------------------------------------------------

template <class TWork> void TVersoes::NaVersao(const TVersaoRef& AVersao, TWork&& AWork)
{
    try {
        // Only ECatalogueBusy is translated; any other exception from AWork leaves unchanged. For
        // project writes AVersao.Versao is null.
        FSession.InTransaction(AWork);
    } catch (const ECatalogueBusy&) {
        // The new exception replaces the original message with one from MensagemVersaoOcupada
        // naming the project and version.
        throw ECatalogueBusy(MensagemVersaoOcupada(FSession, AVersao.Projeto, AVersao.Versao));
    }
}

// FSession and FDialect are references, so the session must outlive this object.
TVersoes::TVersoes(TCatalogueSession& ASession)
    : FSession(ASession)
    , FDialect(ASession.VersionsDialect())
{
}

bool TVersoes::Existe(const QString& ASql, const TVersaoRef& AChave) const
{
    // Both keys are always bound; project checks pass a null Versao. The result is true when the
    // query returns at least one row.
    TCatalogueQuery query(FSession, u"Existe"_s, ASql);
    query.SetVariable(u"CIDPROJ"_s, AChave.Projeto);
    query.SetVariable(u"CIDVERS"_s, AChave.Versao);
    query.Open();
    return !query.Eof();
}

std::optional<TProjeto> TVersoes::LeProjeto(const QString& AProjeto) const
{
    TCatalogueQuery query(FSession, u"ODSProjetos"_s, FSession.Dialect().ODSProjetos);
    // Scans every row of ODSProjetos and compares ids exactly (case-sensitive) in C++; the first
    // match wins, and no match gives nullopt.
    for (query.Open(); !query.Eof(); query.Next())
        if (query.FieldAsString(u"CIDPROJ"_s) == AProjeto)
            return TProjeto {AProjeto, query.FieldAsString(u"CDESCPROJ"_s), query.FieldAsString(u"CSITUPROJ"_s)};
    return std::nullopt;
}

std::optional<TLocalizacao> TVersoes::LeUrlP(const QString& AProjeto) const
{
    TCatalogueQuery query(FSession, u"ODSUrlP"_s, FSession.Dialect().ODSUrlP);
    query.SetVariable(u"CIDPROJ"_s, AProjeto);
    query.Open();
    // No location row for the project yields nullopt, which GravaProjeto reads as "insert, not
    // update".
    if (query.Eof())
        return std::nullopt;
    return LeLocalizacao(query, u"URLP"_s);
}

std::optional<TVersao> TVersoes::LeVersao(const QString& AProjeto, const QString& AVersao) const
{
    TCatalogueQuery query(FSession, u"ODSVersoes"_s, FDialect.ODSVersao);
    query.SetVariable(u"CIDPROJ"_s, AProjeto);
    query.SetVariable(u"CIDVERS"_s, AVersao);
    query.Open();
    if (query.Eof())
        return std::nullopt;
    // Returns the full row, dates included, unlike ListaVersoes.
    return TVersao {AProjeto, AVersao, query.FieldAsString(u"CIDDPVERS"_s), query.FieldAsDay(u"DDTESVERS"_s),
        query.FieldAsDay(u"DDTFEVERS"_s), query.FieldAsString(u"CSITUVERS"_s)};
}

QList<TVersao> TVersoes::ListaVersoes(const QString& AProjeto) const
{
    // An empty project skips the existence check and is still bound as CIDPROJ, where the dialect
    // SQL decides how an empty key matches.
    if (!AProjeto.isEmpty() && !Existe(FDialect.ExisteProjeto, {AProjeto, {}}))
        throw ECatalogueError(u"O projeto %1 não existe."_s.arg(AProjeto));
    TCatalogueQuery query(FSession, u"ODSListaVersoes"_s, FDialect.ODSListaVersoes);
    query.SetVariable(u"CIDPROJ"_s, AProjeto);
    QList<TVersao> versoes;
    for (query.Open(); !query.Eof(); query.Next()) {
        // Only key, situation and dependency are filled; Estimada and Fechada stay invalid dates.
        TVersao versao;
        versao.Projeto = query.FieldAsString(u"CIDPROJ"_s);
        versao.Id = query.FieldAsString(u"CIDVERS"_s);
        versao.Situacao = query.FieldAsString(u"CSITUVERS"_s);
        versao.Dependencia = query.FieldAsString(u"CIDDPVERS"_s);
        versoes << versao;
    }
    return versoes;
}

std::optional<TLocalizacao> TVersoes::LeUrlV(const QString& AProjeto, const QString& AVersao) const
{
    TCatalogueQuery query(FSession, u"ODSUrlV"_s, FSession.Dialect().ODSUrlV);
    query.SetVariable(u"CIDPROJ"_s, AProjeto);
    query.SetVariable(u"CIDVERS"_s, AVersao);
    query.Open();
    if (query.Eof())
        return std::nullopt;
    return LeLocalizacao(query, u"URLV"_s);
}

void TVersoes::GravaUrl(
    const QString& AInclui, const QString& AGrava, bool AExiste, const TVersaoRef& AChave, const TLocalizacao& AUrl)
{
    // Every location field passes through TextoOuNulo, so empty folder names are stored as NULL.
    QVariantMap variaveis {{"CIDPROJ", AChave.Projeto}, {"CTRUN", TextoOuNulo(AUrl.Raiz)},
        {"CPACK", TextoOuNulo(AUrl.Packages)}, {"CPROC", TextoOuNulo(AUrl.Procedures)},
        {"CTRIG", TextoOuNulo(AUrl.Triggers)}, {"CVIEW", TextoOuNulo(AUrl.Views)}, {"CVWMD", TextoOuNulo(AUrl.Modelos)},
        {"CSCRI", TextoOuNulo(AUrl.Scripts)}, {"CJAVA", TextoOuNulo(AUrl.Java)}};
    // A project's row has no version column.
    if (!AChave.Versao.isNull())
        variaveis.insert(u"CIDVERS"_s, AChave.Versao);
    // AExiste, read by the caller before the transaction, chooses between the update and the
    // insert statement.
    FSession.Execute(AExiste ? AGrava : AInclui, variaveis);
}

void TVersoes::GravaProjeto(const TProjeto& AProjeto, bool ANovo, const TLocalizacao& AUrl)
{
    // All validation runs before the transaction opens, so a refused project writes nothing.
    ConfereIdentificador(AProjeto.Id, C_TAM_PROJETO, u"do projeto"_s);
    ConfereTamanho(AProjeto.Descricao, C_TAM_DESCRICAO, u"A descrição"_s);
    ConfereUrl(AUrl);
    const TVersaoRef chave {AProjeto.Id, {}};
    const bool existe = Existe(FDialect.ExisteProjeto, chave);
    if (ANovo && existe)
        throw ECatalogueError(u"O projeto %1 já existe."_s.arg(AProjeto.Id));
    if (!ANovo && !existe)
        throw ECatalogueError(u"O projeto %1 não existe."_s.arg(AProjeto.Id));
    // Whether a location row exists is read outside the transaction, just before it.
    const bool temUrl = LeUrlP(AProjeto.Id).has_value();
    NaVersao(chave, [&] {
        // A new project is always stored with situation "A", whatever AProjeto.Situacao says; an
        // edit keeps the given situation.
        FSession.Execute(ANovo ? FDialect.IncluiProjeto : FDialect.GravaProjeto,
            {{"CIDPROJ", AProjeto.Id}, {"CDESCPROJ", TextoOuNulo(AProjeto.Descricao)},
                {"CSITUPROJ", ANovo ? u"A"_s : AProjeto.Situacao}});
        GravaUrl(FDialect.IncluiUrlP, FDialect.GravaUrlP, temUrl, chave, AUrl);
        // The announcement is inside the transaction, so it is part of the same all-or-nothing
        // work.
        AvisaAlteracao(FSession, {TAlteracao::Projetos, {}, {}});
    });
}

void TVersoes::ConfereVersao(const TVersao& AVersao, bool ANovo) const
{
    ConfereIdentificador(AVersao.Id, C_TAM_VERSAO, u"da versão"_s);
    // Only new identifiers are checked for path-unsafe characters, so an existing version whose id
    // has a slash can still be edited.
    if (ANovo)
        ConfereIdVersao(AVersao.Id);
    // The dependency shares the version's width of 10 characters.
    ConfereTamanho(AVersao.Dependencia, C_TAM_VERSAO, u"A versão requerida"_s);
    if (!Existe(FDialect.ExisteProjeto, {AVersao.Projeto, {}}))
        throw ECatalogueError(u"O projeto %1 não existe."_s.arg(AVersao.Projeto));
    // The version read here also supplies the stored dependency for the comparison below.
    const std::optional<TVersao> atual = LeVersao(AVersao.Projeto, AVersao.Id);
    if (ANovo && atual)
        throw ECatalogueError(u"A versão %1 do projeto %2 já existe."_s.arg(AVersao.Id, AVersao.Projeto));
    if (!ANovo && !atual)
        throw ECatalogueError(u"A versão %1 do projeto %2 não existe."_s.arg(AVersao.Id, AVersao.Projeto));
    // A stored requirement that predates the catalogue stays editable; a new one must exist.
    const bool dependenciaNova = ANovo || atual->Dependencia != AVersao.Dependencia;
    if (dependenciaNova && !AVersao.Dependencia.isEmpty()
        && !Existe(FDialect.ExisteVersao, {AVersao.Projeto, AVersao.Dependencia}))
        throw ECatalogueError(
            u"A versão requerida %1 não existe no projeto %2."_s.arg(AVersao.Dependencia, AVersao.Projeto));
}

void TVersoes::GravaVersao(const TVersao& AVersao, bool ANovo, const std::optional<TLocalizacao>& AUrl)
{
    ConfereVersao(AVersao, ANovo);
    // With no location given, the version's location row is neither checked nor touched.
    if (AUrl)
        ConfereUrl(*AUrl);
    const TVersaoRef chave {AVersao.Projeto, AVersao.Id};
    const bool temUrl = LeUrlV(AVersao.Projeto, AVersao.Id).has_value();
    InsereVersao(AVersao, ANovo, [&] {
        // As in GravaProjeto, a new row's situation is forced to "A".
        FSession.Execute(ANovo ? FDialect.IncluiVersao : FDialect.GravaVersao,
            {{"CIDPROJ", AVersao.Projeto}, {"CIDVERS", AVersao.Id}, {"CIDDPVERS", TextoOuNulo(AVersao.Dependencia)},
                {"DDTESVERS", DataOuNula(AVersao.Estimada)}, {"DDTFEVERS", DataOuNula(AVersao.Fechada)},
                {"CSITUVERS", ANovo ? u"A"_s : AVersao.Situacao}});
        if (AUrl)
            GravaUrl(FDialect.IncluiUrlV, FDialect.GravaUrlV, temUrl, chave, *AUrl);
        AvisaAlteracao(FSession, {TAlteracao::Versoes, AVersao.Projeto, {}});
    });
}

void TVersoes::CriaVersao(const TVersao& AVersao)
{
    // The same validation as a new GravaVersao, but no location row is written.
    ConfereVersao(AVersao, true);
    // The version row and its three frame scripts share one transaction: a failing frame insert
    // leaves no version behind.
    InsereVersao(AVersao, true, [&] {
        FSession.Execute(FDialect.IncluiVersao,
            {{"CIDPROJ", AVersao.Projeto}, {"CIDVERS", AVersao.Id}, {"CIDDPVERS", TextoOuNulo(AVersao.Dependencia)},
                {"DDTESVERS", DataOuNula(AVersao.Estimada)}, {"DDTFEVERS", DataOuNula(AVersao.Fechada)},
                {"CSITUVERS", u"A"_s}});
        InsereMoldura(AVersao.Projeto, AVersao.Id, TMoldura::Criacao);
        AvisaAlteracao(FSession, {TAlteracao::Versoes, AVersao.Projeto, {}});
    });
}

void TVersoes::InsereVersao(const TVersao& AVersao, bool ANovo, const std::function<void()>& AGrava)
{
    try {
        // The version key is passed so a busy error names the version being written.
        NaVersao({AVersao.Projeto, AVersao.Id}, AGrava);
    } catch (const ECatalogueBusy&) {
        // Busy errors pass through as they are, ahead of the ECatalogueError handler below.
        throw;
    } catch (const ECatalogueError&) {
        // Someone else created the version since it was checked: the same answer as when it
        // existed already, not the catalogue's own words about its key.
        if (ANovo && LeVersao(AVersao.Projeto, AVersao.Id))
            throw ECatalogueError(u"A versão %1 do projeto %2 já existe."_s.arg(AVersao.Id, AVersao.Projeto));
        // Edits, and inserts for which no version now exists, keep the catalogue's original error.
        throw;
    }
}

// Two people changing one version's scripts at once take turns (see the maintenance's lock).
void TVersoes::TrancaVersao(const TVersaoRef& AVersao)
{
    // An empty lock statement in the maintenance dialect means no lock is taken. Each caller runs
    // this first inside NaVersao, before its writes.
    const QString& tranca = FSession.MaintenanceDialect().TrancaVersao;
    if (!tranca.isEmpty())
        FSession.Execute(tranca, {{"CIDPROJ", AVersao.Projeto}, {"CIDVERS", AVersao.Versao}});
}

void TVersoes::InsereMoldura(const QString& AProjeto, const QString& AVersao, TMoldura AMoldura)
{
    // Traced: Criacao writes (block, order, type) rows (1,1,2), (1,2,2), (6,1,2); Recriacao writes
    // (1,1,1), (1,2,1), (6,1,2).
    const int tipoInicio = AMoldura == TMoldura::Criacao ? 2 : 1;
    const struct {
        int Bloco;
        int Ordem;
        int Tipo;
        QString Texto;
    } linhas[] = {{1, 1, tipoInicio, TextoValidaVersao(AMoldura)}, {1, 2, tipoInicio, TextoBloqueiaSistema()},
        {6, 1, 2, TextoFimVersao()}};
    // The three inserts run in array order on the caller's transaction; a duplicate key from an
    // existing frame fails the whole transaction.
    for (const auto& linha : linhas)
        FSession.Execute(FDialect.IncluiMoldura,
            {{"CIDPROJ", AProjeto}, {"CIDVERS", AVersao}, {"CIDBLOC", linha.Bloco}, {"NORDESCRI", linha.Ordem},
                {"CIDTIPS", linha.Tipo}, {"CSCRISCRI", linha.Texto}});
}

void TVersoes::PopulaScripts(const QString& AProjeto, const QString& AVersao)
{
    // Inserts the frame without deleting anything, so it expects a version whose frame rows are
    // absent.
    if (!Existe(FDialect.ExisteVersao, {AProjeto, AVersao}))
        throw ECatalogueError(u"A versão %1 do projeto %2 não existe."_s.arg(AVersao, AProjeto));
    NaVersao({AProjeto, AVersao}, [&] {
        TrancaVersao({AProjeto, AVersao});
        InsereMoldura(AProjeto, AVersao, TMoldura::Criacao);
        AvisaAlteracao(FSession, {TAlteracao::Artefatos, AProjeto, AVersao});
    });
}

void TVersoes::ApagaECria(const QString& AProjeto, const QString& AVersao)
{
    if (!Existe(FDialect.ExisteVersao, {AProjeto, AVersao}))
        throw ECatalogueError(u"A versão %1 do projeto %2 não existe."_s.arg(AVersao, AProjeto));
    NaVersao({AProjeto, AVersao}, [&] {
        TrancaVersao({AProjeto, AVersao});
        // Deleting the start and end block scripts first makes room for the frame inserts that
        // follow under the same keys.
        FSession.Execute(FDialect.OQRLimpaInicioFim, {{"CIDPROJ", AProjeto}, {"CIDVERS", AVersao}});
        InsereMoldura(AProjeto, AVersao, TMoldura::Recriacao);
        AvisaAlteracao(FSession, {TAlteracao::Artefatos, AProjeto, AVersao});
    });
}

bool TVersoes::MesmaVersao(const TVersaoRef& A, const TVersaoRef& B)
{
    // "P1"/"v1" and "p1"/"V1" count as the same version.
    return A.Projeto.compare(B.Projeto, Qt::CaseInsensitive) == 0
        && A.Versao.compare(B.Versao, Qt::CaseInsensitive) == 0;
}

void TVersoes::ExportaVersao(const TVersaoRef& AOrigem, const TVersaoRef& ADestino)
{
    if (MesmaVersao(AOrigem, ADestino))
        throw ECatalogueError(MensagemMergeMesmaVersao());
    // Both ends are checked before anything else; the first unknown one is reported.
    for (const TVersaoRef& versao : {AOrigem, ADestino})
        if (!Existe(FDialect.ExisteVersao, versao))
            throw ECatalogueError(u"A versão %1 do projeto %2 não existe."_s.arg(versao.Versao, versao.Projeto));
    // The destination's editability is read before the transaction opens; only an Editavel value
    // of exactly 1 lets the copy go on.
    TCatalogueQuery editavel(FSession, u"VersaoEditavel"_s, FDialect.VersaoEditavel);
    editavel.SetVariable(u"CIDPROJ"_s, ADestino.Projeto);
    editavel.SetVariable(u"CIDVERS"_s, ADestino.Versao);
    editavel.Open();
    if (editavel.FieldAsInteger(u"Editavel"_s) != 1)
        throw ECatalogueError(u"A versão %1 do projeto %2 está fechada para alterações: nada foi copiado."_s.arg(
            ADestino.Versao, ADestino.Projeto));
    // The read query is closed before the writing transaction starts.
    editavel.Close();
    // Separate _ORIG and _DEST names let one statement read the source and write the destination.
    const QVariantMap variaveis {{"CIDPROJ_ORIG", AOrigem.Projeto}, {"CIDVERS_ORIG", AOrigem.Versao},
        {"CIDPROJ_DEST", ADestino.Projeto}, {"CIDVERS_DEST", ADestino.Versao}};
    // Locks and reports busy on the destination only. Scripts are copied before change-log
    // entries, and both fail or succeed together.
    NaVersao(ADestino, [&] {
        TrancaVersao(ADestino);
        FSession.Execute(FDialect.OQRExportaVersaoScripts, variaveis);
        FSession.Execute(FDialect.OQRExportaVersaoChangeLogs, variaveis);
        AvisaAlteracao(FSession, {TAlteracao::Artefatos, ADestino.Projeto, ADestino.Versao});
    });
}
