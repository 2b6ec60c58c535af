/*
 * Runs a check of one project version before release and returns its findings sorted.
 * VerificaVersao builds a TVerificacao, and its Executa does the work in order. LeVersao reads the
 * version, its scripts and its change-log entries from the catalogue, then the version-wide checks
 * run (frame, required version, repeated IDs). After that each script is checked: characters the
 * output code page lacks, unknown macros, SQL*Plus text, object files in the repository and stored
 * changeSets. Then each change-log entry is checked. Every check appends to one FAchados list,
 * which is stable-sorted at the end; the free functions format a finding as report columns, a
 * console line or a TSV line.
 */
#include "liquibase/UVerificaVersao.h"

#include "catalogue/UCatalogo.h"
#include "catalogue/UColunas.h"
#include "catalogue/UVersoes.h"
#include "frame/UData.h"
#include "frame/UErros.h"
#include "frame/UMainIni.h"
#include "frame/UTexto.h"
#include "generation/UGerador.h"
#include "generation/UVersaoLida.h"
#include "liquibase/UEsquemaLiquibase.h"
#include "liquibase/UGeradorLiquibase.h"
#include "liquibase/USqlPlusSplitter.h"
#include "liquibase/dbchangelog31.h"
#include "repositories/UArtefatosRepository.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

// Text before the first line break, or the whole text when there is none: "a\nb" gives "a".
QString PrimeiraLinha(const QString& ATexto)
{
    return ATexto.section(u'\n', 0, 0);
}

} // namespace

QString NomeTipoAchado(TTipoAchado ATipo)
{
    // Any value outside the six cases gives an empty name through the return after the switch.
    switch (ATipo) {
    case TTipoAchado::Versao: return u"Versão"_s;
    case TTipoAchado::Repositorio: return u"Repositório"_s;
    case TTipoAchado::SqlPlus: return u"SQL*Plus"_s;
    case TTipoAchado::Macro: return u"Macro"_s;
    case TTipoAchado::Liquibase: return u"Liquibase"_s;
    case TTipoAchado::Saida: return u"Saída"_s;
    }
    return {};
}

QStringList TitulosAchado()
{
    return {u"Bloco"_s, u"Ordem"_s, u"ID"_s, u"Tipo"_s, u"Achado"_s};
}

QStringList ColunasAchado(const TAchado& AAchado)
{
    // 0 stands for "no block" or "no order", so it shows as an empty cell rather than "0".
    const auto numero = [](qint64 AValor) { return AValor == 0 ? QString() : QString::number(AValor); };
    return {numero(AAchado.Bloco), numero(AAchado.Ordem), AAchado.Id, NomeTipoAchado(AAchado.Tipo), AAchado.Mensagem};
}

// The location prefix lists only the parts that are set. Bloco 2, Ordem 3, Id X gives "Bloco 2,
// ordem 3, X". An entry with Bloco 0, Ordem 5 and Id ChangeLog gives "Ordem 5, ChangeLog",
// capitalised because it comes first. A finding with none of the three reads "Versão".
QString LinhaAchado(const TAchado& AAchado)
{
    QStringList onde;
    if (AAchado.Bloco != 0)
        onde << u"Bloco %1"_s.arg(AAchado.Bloco);
    if (AAchado.Ordem != 0)
        onde << (onde.isEmpty() ? u"Ordem %1"_s : u"ordem %1"_s).arg(AAchado.Ordem);
    if (!AAchado.Id.isEmpty())
        onde << AAchado.Id;
    if (onde.isEmpty())
        onde << u"Versão"_s;
    return u"%1 [%2]: %3"_s.arg(onde.join(u", "_s), NomeTipoAchado(AAchado.Tipo), AAchado.Mensagem);
}

QString LinhaAchadoTsv(const TAchado& AAchado)
{
    // Each column is flattened on its own, so a tab or line break inside a message cannot split
    // the row or shift the columns.
    QStringList colunas = ColunasAchado(AAchado);
    for (QString& coluna : colunas)
        coluna = EmUmaLinha(coluna);
    return colunas.join(u'\t');
}

TAchado AchadoDoScript(const TScriptVerificado& AScript, TTipoAchado ATipo, const QString& AMensagem)
{
    return {ATipo, AScript.Bloco, AScript.Ordem, AScript.Id, AMensagem};
}

void VerificaTextoSqlPlus(
    const TScriptVerificado& AScript, const QString& ATexto, const QString& AArquivo, QList<TAchado>& AAchados)
{
    // ReadSqlPlusScript sorts the text into dropped commands, commands without a terminator and
    // any quote or comment left open at the end.
    const TSqlPlusScript lido = ReadSqlPlusScript(ATexto);
    // The "Arquivo" prefix appears only when an object file is checked; a script's own text gets
    // no prefix.
    const QString origem = AArquivo.isEmpty() ? QString() : u"Arquivo %1: "_s.arg(AArquivo);
    const auto achado = [&](const QString& AMensagem) {
        AAchados << AchadoDoScript(AScript, TTipoAchado::SqlPlus, origem + AMensagem);
    };
    for (const QString& perdido : lido.Dropped)
        achado(u"o comando sem terminador antes de uma linha em branco não é executado pelo SQL*Plus: %1"_s.arg(
            PrimeiraLinha(perdido)));
    // A quote or comment left open runs to the end of the script: the last command is that text.
    const bool aberto = lido.OpenAtEnd != TSqlPlusOpen::Nothing;
    for (const TSqlPlusCommand& comando : lido.Unterminated) {
        // The last command's missing terminator is not reported separately, because the
        // open-at-end finding below already covers that text.
        if (aberto && comando == lido.Commands.constLast())
            continue;
        // A PL/SQL block needs a "/" line after it, and any other statement needs ";". Only the
        // command's first line is quoted, to keep the message short.
        achado((comando.Kind == TSqlPlusCommandKind::PlSql ? u"Falta / no fim do comando. Comando: %1"_s
                                                           : u"Falta \";\" no comando. Comando: %1"_s)
                   .arg(PrimeiraLinha(comando.Text)));
    }
    switch (lido.OpenAtEnd) {
    case TSqlPlusOpen::Nothing: break;
    case TSqlPlusOpen::Quote: achado(u"texto entre aspas (') não fechado até o fim do script."_s); break;
    case TSqlPlusOpen::QuotedName: achado(u"nome entre aspas (\") não fechado até o fim do script."_s); break;
    case TSqlPlusOpen::Comment: achado(u"comentário /* não fechado até o fim do script."_s); break;
    }
}

// Counts each ID and reports it when it is seen the second time. Three scripts sharing one ID
// therefore give one finding, attached to the second of them.
void VerificaIdsRepetidos(const QList<TScriptVerificado>& AScripts, QList<TAchado>& AAchados)
{
    QHash<QString, int> vistos;
    for (const TScriptVerificado& script : AScripts)
        if (++vistos[script.Id] == 2)
            AAchados << AchadoDoScript(script, TTipoAchado::Liquibase,
                u"O ID %1 é de mais de um script ativo (mesmo bloco e ordem): o Liquibase tomaria os changeSets "
                u"deles por um só. Mude a ordem de um deles."_s.arg(script.Id));
}

// Whether the text names CFGGERA's version column: both frame scripts do, and most scripts
// do not. The frame is looked for through every script of a version that lacks it, so the
// search skips along the text (Boyer-Moore-Horspool, ASCII letters folded) where a
// case-insensitive search of the text folds every character of it.
bool CitaCverscfg(const QString& ATexto)
{
    // Folds only ASCII A to Z by adding 32 and leaves every other character as it is.
    static const auto dobra = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    static constexpr std::u16string_view nome = u"cverscfg";
    // Built once, because it is static. The hash and the equality both fold, so they agree, and
    // "CVERSCFG" or "CverScfg" match the lowercase pattern.
    static const std::boyer_moore_horspool_searcher procura(
        nome.begin(), nome.end(), [](char16_t c) { return std::hash<char16_t>()(dobra(c)); },
        [](char16_t a, char16_t b) { return dobra(a) == dobra(b); });
    // The search runs over the QString's UTF-16 code units; reaching the end pointer means no
    // match.
    const char16_t* const texto = QStringView(ATexto).utf16();
    return std::search(texto, texto + ATexto.size(), procura) != texto + ATexto.size();
}

bool EhValidacaoDeVersao(const QString& ATexto)
{
    // The script must hold both the required-version macro and the column name.
    return ATexto.contains(u"%_VERSAO_REQ_%"_s) && CitaCverscfg(ATexto);
}

bool EhFechamentoDeVersao(const QString& ATexto)
{
    // Matches SET CVERSCFG = '%_VERSAO_%' with any whitespace around "=" and in any letter case.
    static const QRegularExpression grava(
        u"SET\\s+CVERSCFG\\s*=\\s*'%_VERSAO_%'"_s, QRegularExpression::CaseInsensitiveOption);
    // The quick search runs first and turns away most scripts before the regular expression is
    // tried.
    return CitaCverscfg(ATexto) && grava.match(ATexto).hasMatch();
}

void VerificaMoldura(const QList<TScriptVerificado>& AScripts, QList<TAchado>& AAchados)
{
    // Finds the first command script whose text passes the test. Object scripts hold file names,
    // so they never count as the frame.
    const auto procura = [&](bool (*AEh)(const QString&)) {
        return std::find_if(AScripts.cbegin(), AScripts.cend(),
            [&](const TScriptVerificado& A) { return EhComando(A.Tipo) && AEh(A.Texto); });
    };
    const auto validacao = procura(EhValidacaoDeVersao);
    // A missing validation is a version-wide finding (block 0). When it is present but not first,
    // the finding goes on that script and names the ID of the script that really runs first.
    if (validacao == AScripts.cend())
        AAchados << TAchado {TTipoAchado::Versao, 0, 0, {},
            u"A versão não tem o script de validação de versão (---VALIDA VERSÃO DO CFGGERA), que barra uma base "
            u"anterior à versão requerida."_s};
    else if (validacao != AScripts.cbegin())
        AAchados << AchadoDoScript(*validacao, TTipoAchado::Versao,
            u"O script de validação de versão não é o primeiro da versão: o script %1 roda antes dele."_s.arg(
                AScripts.constFirst().Id));
    const auto fechamento = procura(EhFechamentoDeVersao);
    // Same rule for the closing script, which must be last. With no scripts at all, both "missing"
    // findings are raised, and the end()-1 branch is never reached.
    if (fechamento == AScripts.cend())
        AAchados << TAchado {TTipoAchado::Versao, 0, 0, {},
            u"A versão não tem o script de fechamento (---RECOMPILA ..., grava a versão em CFGGERA)."_s};
    else if (fechamento != AScripts.cend() - 1)
        AAchados << AchadoDoScript(*fechamento, TTipoAchado::Versao,
            u"O script de fechamento não é o último da versão: o script %1 roda depois dele."_s.arg(
                AScripts.constLast().Id));
}

// Text wholly below 0x80 and free of 0x1a returns an empty list at once, without calling the
// encoder.
QStringList CaracteresSemLugar(TCodePage& ACodePage, QStringView AText)
{
    QStringList caracteres;
    if (std::all_of(AText.begin(), AText.end(), [](QChar c) { return c.unicode() < 0x80 && c.unicode() != 0x1a; }))
        return caracteres;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText[i].unicode() < 0x80)
            continue;
        // A surrogate pair is taken as one character, so a character beyond the BMP is encoded
        // whole. A high surrogate at the very end is taken alone.
        const qsizetype largura = AText[i].isHighSurrogate() && i + 1 < AText.size() ? 2 : 1;
        const QString caractere = AText.mid(i, largura).toString();
        // Skips the low surrogate that was just consumed.
        i += largura - 1;
        // The contains test comes first, so each distinct character is encoded once. A character
        // counts as lost only when EncodeText gives exactly "?".
        if (!caracteres.contains(caractere) && EncodeText(ACodePage, caractere) == "?")
            caracteres << caractere;
    }
    return caracteres;
}

// Each character is shown with its code point in at least four upper-case hex digits: "é" becomes
// "é" (U+00E9).
QString MensagemSemLugar(const QString& ACodePage, const QString& AOnde, const QStringList& ACaracteres)
{
    QStringList nomes;
    for (const QString& caractere : ACaracteres)
        nomes << u"\"%1\" (U+%2)"_s.arg(
            caractere, QString::number(caractere.toUcs4().value(0), 16).rightJustified(4, u'0').toUpper());
    return u"A codificação de saída %1 não tem %2 %3: vira \"?\" nos arquivos gerados."_s.arg(
        ACodePage, nomes.join(u", "_s), AOnde);
}

// A parse error becomes the only complaint. Otherwise the changeSet is rewritten, wrapped in a
// changelog and validated, giving one complaint per schema message.
QStringList QueixasDoChangeSet(const QString& AChangeSet, const QString& AId)
{
    TXMLDocumentPtr documento;
    try {
        documento = LoadXMLData(AChangeSet);
    } catch (const EXMLParseError& e) {
        return {u"O changeSet gravado não é um XML bem formado: %1"_s.arg(e.Message())};
    }
    pugi::xml_node changeSet = documento->Root();
    // The root tag is compared whole, so a prefixed name such as "x:changeSet" is refused.
    if (std::strcmp(changeSet.name(), "changeSet") != 0)
        return {u"O XML gravado não é um changeSet, e sim um %1."_s.arg(QString::fromUtf8(changeSet.name()))};
    // As the writer puts it into the changelog: with the script's ID, without the editor's
    // empty marks, in the changelog's namespace.
    const QByteArray id = AId.toUtf8();
    (changeSet.attribute("id") ? changeSet.attribute("id") : changeSet.append_attribute("id"))
        .set_value(id.constData());
    RemoveEmptyMarks(changeSet);
    // Collects pugixml's output into a byte array for the schema validator.
    struct TTexto : pugi::xml_writer {
        QByteArray Bytes;
        void write(const void* AData, size_t ASize) override
        {
            Bytes.append(static_cast<const char*>(AData), static_cast<qsizetype>(ASize));
        }
    } texto;
    // The schema only accepts a changeSet inside a databaseChangeLog in the target namespace. The
    // changeSet is printed at depth 1 with a two-space indent between the opening and closing
    // tags.
    texto.Bytes = "<databaseChangeLog xmlns=\"" + TargetNamespace.toUtf8() + "\">\n";
    changeSet.print(texto, "  ", pugi::format_indent, pugi::encoding_utf8, 1);
    texto.Bytes += "</databaseChangeLog>\n";
    QStringList queixas;
    // Strips "{…}" namespace parts from the validator's messages, so "{…}changeSet" reads as
    // "changeSet".
    static const QRegularExpression espacoDeNomes(u"\\{[^}]*\\}"_s);
    for (const TQueixaEsquema& queixa : ValidaEsquemaLiquibase(texto.Bytes))
        queixas << u"O esquema do Liquibase 3.1 recusa o changeSet gravado: %1"_s.arg(
            QString(queixa.Mensagem).remove(espacoDeNomes));
    return queixas;
}

// ---------------------------------------------------------------------------------------
// The whole check

namespace {

// The object files' macros.
const QStringList C_MACROS_ARQUIVO = {u"%_FILE_REVISION_%"_s, u"%_VERSAO_%"_s, u"%_FILE_DATE_%"_s};

} // namespace

// With known {"%_VERSAO_%"}, the text "a %_VERSAO_% b %_X_Y_% c" gives ["%_X_Y_%"].
QStringList MacrosDesconhecidas(const QString& ATexto, const QStringList& AConhecidas)
{
    // A macro is "%_", then alphanumeric groups joined by single underscores, then "_%".
    static const QRegularExpression macro(u"%_[A-Za-z0-9]+(?:_[A-Za-z0-9]+)*_%"_s);
    // A LIKE pattern such as '%_TMP_%' is SQL, not a macro.
    static const QRegularExpression padraoLike(u"\\bLIKE\\s+N?'[^']*$"_s, QRegularExpression::CaseInsensitiveOption);
    QStringList desconhecidas;
    // Most "%_" start a macro that is known: it is passed over without the expression, which
    // then reads only from the others.
    const auto conhecida = [&](qsizetype AInicio) {
        return std::find_if(AConhecidas.cbegin(), AConhecidas.cend(),
            [&](const QString& AMacro) { return QStringView(ATexto).sliced(AInicio).startsWith(AMacro); });
    };
    // Every branch below moves inicio forward, otherwise indexOf would find the same "%" again and
    // the loop would never end.
    for (qsizetype inicio = ATexto.indexOf(u'%'); inicio >= 0; inicio = ATexto.indexOf(u'%', inicio)) {
        // A "%" that is not followed by "_", or that ends the text, is passed over by one
        // character.
        if (inicio + 1 == ATexto.size() || ATexto[inicio + 1] != u'_') {
            ++inicio;
            continue;
        }
        // A known macro is skipped whole, so text inside it is never read as the start of another
        // macro.
        if (const auto macroConhecida = conhecida(inicio); macroConhecida != AConhecidas.cend()) {
            inicio += macroConhecida->size();
            continue;
        }
        // Anchored at the offset, so only a macro that starts at this exact "%" is matched.
        const QRegularExpressionMatch achado = macro.match(
            ATexto, inicio, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!achado.hasMatch()) {
            ++inicio;
            continue;
        }
        // The search continues after the match, even when the name is a repeat and the loop goes
        // straight on.
        inicio = achado.capturedEnd();
        const QString nome = achado.captured();
        if (desconhecidas.contains(nome))
            continue;
        // The LIKE test looks only at the current line, from its start to the match. "WHERE X LIKE
        // '" ends inside an open quote after LIKE, so '%_TMP_%' there is not reported.
        const qsizetype linha = ATexto.lastIndexOf(u'\n', achado.capturedStart()) + 1;
        if (padraoLike.match(ATexto.mid(linha, achado.capturedStart() - linha)).hasMatch())
            continue;
        desconhecidas << nome;
    }
    return desconhecidas;
}

namespace {

// A change-log entry, as the outputs write it.
struct TEntradaVerificada {
    // Used as the finding's order, with block 0 and the change-log ID.
    qint64 Ordem = 0;
    QString Portugues;
    QString Espanhol;
    QString Modulo;
    QString Cliente;
};

// Holds one run of the check; VerificaVersao builds a fresh instance for each call, since LeVersao
// and every check append to the member lists.
class TVerificacao {
public:
    // FCodePage is bound from FCodificacao, which works because FCodificacao is declared, and so
    // initialised, before FCodePage.
    TVerificacao(TCatalogueSession& ASession, const QString& AProjeto, const QString& AVersao,
        const TProjectRepositoryVariables& AVariaveis)
        : FSession(ASession)
        , FProjeto(AProjeto)
        , FVersao(AVersao)
        , FVariaveis(AVariaveis)
        , FCodificacao(OutputCodePage())
        , FCodePage(CodePageFor(FCodificacao))
        , FNomesGerados(NomesGerados(AVersao))
    {
    }

    QList<TAchado> Executa();

private:
    void LeVersao();
    void VerificaVersaoRequerida();
    void VerificaScript(const TScriptVerificado& AScript);
    void VerificaObjeto(const TScriptVerificado& AScript);
    // The text of an object file the repository reads without downloading.
    void VerificaArquivo(const TScriptVerificado& AScript, const QString& ANome, const QByteArray& ABytes);
    // The version's repository, built and listed at the first object script.
    TArtefatosRepository& Repositorio();
    void VerificaChangeSet(const TScriptVerificado& AScript);
    void VerificaEntrada(const TEntradaVerificada& AEntrada);
    // AOnde of the script (or entry) holds characters the output code page cannot hold.
    void VerificaCaracteres(const TAchado& AOnde, const QString& ATexto, const QString& AQue);
    void VerificaMacros(
        const TAchado& AOnde, const QString& ATexto, const QStringList& AConhecidas, const QString& AQue);

    TCatalogueSession& FSession;
    QString FProjeto;
    QString FVersao;
    TProjectRepositoryVariables FVariaveis;
    QString FCodificacao;
    TCodePage& FCodePage;
    // The version as the generators read it: its row, its location and its macros.
    std::unique_ptr<const TVersaoLida> FLida;
    // Parallel to FDescricoesBlocos: index i of both comes from the same catalogue row.
    QList<TScriptVerificado> FScripts;
    QStringList FDescricoesBlocos;
    QList<TEntradaVerificada> FEntradas;
    QList<TAchado> FAchados;
    // What reaching the version's server needs, loading while the scripts are read, as the
    // generator does.
    std::jthread FPreparoDaRede;
    // Null until Repositorio() is first called, so a version with no object scripts never builds
    // one.
    TRepositoryPtr FRepositorio;
    // Names generated for this version; CheckNomeNaoGerado matches object file names against it.
    QRegularExpression FNomesGerados;
    // The object files called so far (cleaned, case folded), with the ID of the first script
    // that calls each.
    QHash<QString, QString> FArquivos;
};

// Every query is bound to the same project and version, and the scripts come back in the order the
// query returns them.
void TVerificacao::LeVersao()
{
    const TCatalogueDialect& dialect = FSession.Dialect();
    const auto abre = [&](const QString& ANome, const QString& ASql) {
        auto query = std::make_unique<TCatalogueQuery>(FSession, ANome, ASql);
        query->SetVariable(Coluna::CIDPROJ, FProjeto);
        query->SetVariable(Coluna::CIDVERS, FVersao);
        query->Open();
        return query;
    };
    FLida = std::make_unique<const TVersaoLida>(FSession, FProjeto, FVersao);
    // Throws before any script is read, so an unknown version stops the whole check.
    if (!FLida->NoCatalogo())
        throw EBrimlowError(u"A versão %1 do projeto %2 não está no catálogo."_s.arg(FVersao, FProjeto));
    // Network preparation starts as soon as the location is known and runs while the two queries
    // below are read.
    FPreparoDaRede = TArtefatosRepositoryFactory::PreparaRede(FLida->Local());
    for (const auto scripts = abre(u"ODSGeraScripts"_s, dialect.ODSGeraScripts); !scripts->Eof(); scripts->Next()) {
        FScripts << TScriptVerificado {scripts->FieldAsInteger(Coluna::CIDBLOC),
            scripts->FieldAsInteger(Coluna::NORDESCRI), scripts->FieldAsString(Coluna::ID),
            static_cast<TTipoScript>(scripts->FieldAsInteger(Coluna::CIDTIPS)),
            scripts->FieldAsString(Coluna::CSCRISCRI), scripts->FieldAsString(Coluna::LIQUIBASE_CHANGESET_XML),
            scripts->FieldAsString(Coluna::CLOGIUSUA)};
        // Appended in the same loop as FScripts, which keeps the two lists index-aligned.
        FDescricoesBlocos << scripts->FieldAsString(Coluna::CDESCBLOC);
    }
    for (const auto entradas = abre(u"ODSGeraChangeLogs"_s, dialect.ODSGeraChangeLogs); !entradas->Eof();
         entradas->Next())
        FEntradas << TEntradaVerificada {entradas->FieldAsInteger(Coluna::NORDECHGL),
            entradas->FieldAsString(Coluna::CCOMECHGL), entradas->FieldAsString(Coluna::CCMESCHGL),
            entradas->FieldAsString(Coluna::CMODUCHGL), entradas->FieldAsString(Coluna::CCLIECHGL)};
}

// LeVersao must run first, because every later step reads FLida, FScripts or FEntradas.
QList<TAchado> TVerificacao::Executa()
{
    LeVersao();
    VerificaMoldura(FScripts, FAchados);
    VerificaVersaoRequerida();
    VerificaIdsRepetidos(FScripts, FAchados);
    for (qsizetype i = 0; i < FScripts.size(); ++i) {
        const TScriptVerificado& script = FScripts[i];
        // A block's description is checked once, at its first script; this relies on a block's
        // scripts coming one after another.
        if (i == 0 || script.Bloco != FScripts[i - 1].Bloco)
            VerificaCaracteres(
                AchadoDoScript(script, TTipoAchado::Saida, {}), FDescricoesBlocos[i], u"na descrição do bloco"_s);
        VerificaScript(script);
    }
    for (const TEntradaVerificada& entrada : std::as_const(FEntradas))
        VerificaEntrada(entrada);
    // The version's own findings first, then by block and order; each script's in the order found.
    std::stable_sort(FAchados.begin(), FAchados.end(), [](const TAchado& A, const TAchado& B) {
        const bool scriptA = A.Bloco != 0;
        const bool scriptB = B.Bloco != 0;
        return std::tuple(scriptA, A.Bloco, A.Ordem) < std::tuple(scriptB, B.Bloco, B.Ordem);
    });
    return FAchados;
}

void TVerificacao::VerificaVersaoRequerida()
{
    const TAchado versao {TTipoAchado::Versao, 0, 0, {}, {}};
    // Project, version and required version are checked as one text, so one finding lists all
    // their lost characters.
    VerificaCaracteres(versao, FProjeto + FVersao + FLida->VersaoReq(), u"no projeto ou na versão"_s);
    const auto achado = [&](const QString& AMensagem) {
        FAchados << TAchado {TTipoAchado::Versao, 0, 0, {}, AMensagem};
    };
    // An empty required version is reported only when some script is a version validation. Either
    // way the numeric checks are skipped.
    if (FLida->VersaoReq().trimmed().isEmpty()) {
        if (std::any_of(FScripts.cbegin(), FScripts.cend(),
                [](const TScriptVerificado& A) { return EhValidacaoDeVersao(A.Texto); }))
            achado(u"A versão não tem versão requerida: a validação de versão compara a base com um texto vazio e "
                   u"não barra nada."_s);
        return;
    }
    // The required version must exist in the project and compare lower through
    // ConverteVersaoStrToNum. Required "3.1.0" for version "3.1.0" compares equal and is reported.
    if (!TVersoes(FSession).LeVersao(FProjeto, FLida->VersaoReq()))
        achado(u"A versão requerida %1 não é uma versão do projeto %2."_s.arg(FLida->VersaoReq(), FProjeto));
    else if (ConverteVersaoStrToNum(FLida->VersaoReq()) >= ConverteVersaoStrToNum(FVersao))
        achado(u"A versão requerida %1 não é anterior à versão %2."_s.arg(FLida->VersaoReq(), FVersao));
}

// Every script has its user checked for characters and its text checked for macros against the
// script macros. Command and user scripts hold SQL; object scripts hold a file name; other types
// get neither of those checks.
void TVerificacao::VerificaScript(const TScriptVerificado& AScript)
{
    const TAchado aqui = AchadoDoScript(AScript, TTipoAchado::Saida, {});
    VerificaCaracteres(aqui, AScript.Usuario, u"no usuário"_s);
    VerificaMacros(aqui, AScript.Texto, FLida->MacrosScript().Nomes(), u"no script"_s);
    if (EhComando(AScript.Tipo) || AScript.Tipo == TTipoScript::Usuario) {
        VerificaCaracteres(aqui, AScript.Texto, u"no script"_s);
        VerificaTextoSqlPlus(AScript, AScript.Texto, {}, FAchados);
    } else if (EhObjeto(AScript.Tipo)) {
        VerificaCaracteres(aqui, AScript.Texto, u"no nome do arquivo"_s);
        VerificaObjeto(AScript);
    }
    if (!AScript.ChangeSet.isEmpty())
        VerificaChangeSet(AScript);
}

// Built on first use with C_INITIALIZE_REPO. Any exception from GetRepository stops the whole
// check.
TArtefatosRepository& TVerificacao::Repositorio()
{
    if (!FRepositorio)
        FRepositorio = TArtefatosRepositoryFactory::GetRepository(
            FLida->Local(), FProjeto, FVersao, FVariaveis, C_INITIALIZE_REPO);
    return *FRepositorio;
}

// The text is macro-expanded first. A text starting with "#" is a coded command, and
// DecodeComandoScript takes the file name out of it; any other text is the name itself.
void TVerificacao::VerificaObjeto(const TScriptVerificado& AScript)
{
    QString texto = FLida->MacrosScript().Expande(AScript.Texto);
    QString nome = texto;
    if (texto.startsWith(u'#'))
        TGeradorScript::DecodeComandoScript(texto, nome);
    if (nome.isEmpty())
        return;
    const auto achado
        = [&](const QString& AMensagem) { FAchados << AchadoDoScript(AScript, TTipoAchado::Repositorio, AMensagem); };
    // The name the file lands under in the output folder.
    const QString limpo = CleanFileName(nome);
    try {
        // Either check throws EFileError; its message becomes the finding and the file is not
        // looked up.
        CheckSafeFileName(limpo);
        CheckNomeNaoGerado(FNomesGerados, limpo);
    } catch (const EFileError& e) {
        achado(e.Message());
        return;
    }
    // Compared case-folded, so "Arq.sql" and "arq.SQL" collide. The later script is reported,
    // naming the first one.
    if (const auto primeiro = FArquivos.constFind(limpo.toCaseFolded()); primeiro != FArquivos.cend()) {
        achado(u"O arquivo %1 já é chamado pelo script %2: as duas chamadas compilam o mesmo arquivo."_s.arg(
            limpo, *primeiro));
        return;
    }
    FArquivos.insert(limpo.toCaseFolded(), AScript.Id);
    // The repository is searched with the expanded name, not the cleaned one.
    const TArquivoNoRepositorio arquivo = Repositorio().Localiza(nome);
    if (!arquivo.Encontrado)
        achado(u"Arquivo %1 não encontrado %2."_s.arg(arquivo.Nome, arquivo.Onde));
    else if (const std::optional<QByteArray> bytes = Repositorio().LeSemBaixar(arquivo))
        VerificaArquivo(AScript, arquivo.Nome, *bytes);
}

void TVerificacao::VerificaArquivo(const TScriptVerificado& AScript, const QString& ANome, const QByteArray& ABytes)
{
    const QString extensao = QFileInfo(ANome).suffix().toUpper();
    // JAR and CLASS files are skipped before any decoding.
    if (extensao == u"JAR"_s || extensao == u"CLASS"_s)
        return;
    // Read as the Liquibase writer reads it: a byte-order mark's encoding, else the code page.
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(ABytes);
    // The code page name is passed to QStringDecoder as Latin-1 bytes.
    const QString texto = bom ? QStringDecoder(*bom).decode(ABytes)
                              : QStringDecoder(FCodificacao.toLatin1().constData()).decode(ABytes);
    // A local folder's .PDC files keep their bytes: no macro is replaced in them.
    VerificaMacros(AchadoDoScript(AScript, TTipoAchado::Macro, {}), texto,
        extensao == u"PDC"_s ? QStringList() : C_MACROS_ARQUIVO, u"no arquivo %1"_s.arg(ANome));
    // The file name is passed on so each SQL*Plus finding says which file it is about.
    VerificaTextoSqlPlus(AScript, texto, ANome, FAchados);
}

// A changeSet gets the same character and script-macro checks as a script's text, then one
// Liquibase finding per schema complaint.
void TVerificacao::VerificaChangeSet(const TScriptVerificado& AScript)
{
    const TAchado aqui = AchadoDoScript(AScript, TTipoAchado::Saida, {});
    VerificaCaracteres(aqui, AScript.ChangeSet, u"no changeSet"_s);
    VerificaMacros(aqui, AScript.ChangeSet, FLida->MacrosScript().Nomes(), u"no changeSet"_s);
    for (const QString& queixa : QueixasDoChangeSet(AScript.ChangeSet, AScript.Id))
        FAchados << AchadoDoScript(AScript, TTipoAchado::Liquibase, queixa);
}

// Entry findings carry block 0, the entry's order and the ID C_ID_CHANGELOG.
void TVerificacao::VerificaEntrada(const TEntradaVerificada& AEntrada)
{
    const TAchado aqui {TTipoAchado::Saida, 0, AEntrada.Ordem, C_ID_CHANGELOG, {}};
    // Each pair holds a reference to the entry's text, not a copy, together with the label used in
    // the message.
    const std::pair<const QString&, QString> textos[]
        = {{AEntrada.Portugues, u"no texto em português"_s}, {AEntrada.Espanhol, u"no texto em espanhol"_s},
            {AEntrada.Modulo, u"no módulo"_s}, {AEntrada.Cliente, u"no cliente"_s}};
    for (const auto& [texto, que] : textos) {
        VerificaCaracteres(aqui, texto, que);
        // Change-log texts are checked against the change-log macros, not the script macros.
        VerificaMacros(aqui, texto, FLida->MacrosChangeLog().Nomes(), que);
    }
}

// Gives at most one finding per text, listing every lost character. Its type is always Saida,
// whatever AOnde carries.
void TVerificacao::VerificaCaracteres(const TAchado& AOnde, const QString& ATexto, const QString& AQue)
{
    if (const QStringList caracteres = CaracteresSemLugar(FCodePage, ATexto); !caracteres.isEmpty()) {
        TAchado achado = AOnde;
        achado.Tipo = TTipoAchado::Saida;
        achado.Mensagem = MensagemSemLugar(FCodificacao, AQue, caracteres);
        FAchados << achado;
    }
}

// Gives one finding per unknown macro, each typed Macro, with AOnde's block, order and ID.
void TVerificacao::VerificaMacros(
    const TAchado& AOnde, const QString& ATexto, const QStringList& AConhecidas, const QString& AQue)
{
    for (const QString& macro : MacrosDesconhecidas(ATexto, AConhecidas)) {
        TAchado achado = AOnde;
        achado.Tipo = TTipoAchado::Macro;
        achado.Mensagem = u"Nenhuma macro expande %1 %2: o texto vai como está."_s.arg(macro, AQue);
        FAchados << achado;
    }
}

} // namespace

// Exceptions from reading the version or building the repository go to the caller; no findings are
// returned in that case.
QList<TAchado> VerificaVersao(TCatalogueSession& ASession, const QString& CIDPROJ, const QString& CIDVERS,
    const TProjectRepositoryVariables& ARepoVariables)
{
    return TVerificacao(ASession, CIDPROJ, CIDVERS, ARepoVariables).Executa();
}
