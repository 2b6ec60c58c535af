/*
 * Carries out the writes on one version's scripts and change-log entries through a catalogue
 * session, using SQL text taken from the session's maintenance dialect. Each public write hands a
 * lambda to Escreve. Escreve runs the lambda in one transaction, notifies other clients when the
 * result counts as a change, and turns a busy lock into a message that names the version. Posts
 * and deletes add conditions on the values the window read, so a row changed since then matches
 * nothing, and SemLinha then tells changed from gone. Inserts and swaps call TrancaVersao first,
 * so orders are read while the version row is held.
 */
#include "catalogue/UManutencao.h"

#include "catalogue/UArquivosCatalogo.h"
#include "catalogue/UAvisos.h"
#include "catalogue/UCatalogo.h"
#include "catalogue/UDialetoManutencao.h"
#include "frame/UErros.h"
#include "frame/UMainIni.h"
#include "frame/UTexto.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// The order no row may hold: the swap parks the moving row there.
constexpr int C_ORDEM_TEMPORARIA = 999999;

// The first column of the statement's first row; null without rows.
QVariant ValorUnico(
    TCatalogueSession& ASession, const QString& ANome, const QString& ASql, const QVariantMap& AVariaveis)
{
    // The result is read from the field named ANome, so the statement must expose its value under
    // that same column name.
    TCatalogueQuery query(ASession, ANome, ASql);
    for (auto it = AVariaveis.cbegin(); it != AVariaveis.cend(); ++it)
        query.SetVariable(it.key(), it.value());
    query.Open();
    return query.Field(ANome);
}

// Empty text counts as no number and gives a null of type Int, so the bound value stays numeric.
// Other text is read as a 64-bit integer: "42" gives 42, and text that does not parse gives 0.
QVariant NumeroOuNulo(const QVariant& AValor)
{
    if (AValor.isNull() || AValor.toString().isEmpty())
        return QVariant(QMetaType(QMetaType::Int));
    return AValor.toLongLong();
}

// NULL and empty text both become a typed null string, so a column kept this way never stores an
// empty text.
QVariant TextoOuNulo(const QVariant& AValor)
{
    if (AValor.isNull() || AValor.toString().isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    return AValor.toString();
}

// How a column is stored and compared: a number; a text (empty and NULL read alike); a text
// stored as NULL when empty.
enum class TTipoColuna { Numero, Texto, TextoOuNulo };

// One editable column, either as read or as to be written. Nome is used both as the column and as
// its bind variable.
struct TColuna {
    QString Nome;
    TTipoColuna Tipo;
    QVariant Valor;
};

// The value as it is bound and compared. Numero and TextoOuNulo turn empty into NULL, and Texto is
// always taken as its string form.
QVariant Armazenavel(const TColuna& AColuna)
{
    switch (AColuna.Tipo) {
    case TTipoColuna::Numero: return NumeroOuNulo(AColuna.Valor);
    case TTipoColuna::TextoOuNulo: return TextoOuNulo(AColuna.Valor);
    case TTipoColuna::Texto: break;
    }
    return AColuna.Valor.toString();
}

// Whether two values of a column are the same as the catalogue keeps them.
bool Iguais(const TColuna& A, const TColuna& B)
{
    // Both sides are normalised first. For a TextoOuNulo column NULL and "" are therefore equal,
    // and for Numero empty text equals NULL.
    const QVariant a = Armazenavel(A);
    const QVariant b = Armazenavel(B);
    // Nullness is compared as well, because NULL and 0 both give 0 from toLongLong.
    if (A.Tipo == TTipoColuna::Numero)
        return a.isNull() == b.isNull() && a.toLongLong() == b.toLongLong();
    return a.toString() == b.toString();
}

QList<TColuna> Colunas(const TScriptEditavel& AValores)
{
    // GravaLinha pairs read and new values by index, so both lists from the same overload must
    // keep this order and count.
    return {{QStringLiteral("ATENDIMENTO"), TTipoColuna::Numero, AValores.Atendimento},
        {QStringLiteral("TAREFA"), TTipoColuna::Numero, AValores.Tarefa},
        {QStringLiteral("CSCRISCRI"), TTipoColuna::Texto, AValores.Script},
        {QStringLiteral("LIQUIBASE_CHANGESET_XML"), TTipoColuna::TextoOuNulo, AValores.Liquibase}};
}

QList<TColuna> Colunas(const TChangeLogEditavel& AValores)
{
    return {{QStringLiteral("CTIPOCHGL"), TTipoColuna::Texto, AValores.Tipo},
        {QStringLiteral("ATENDIMENTO"), TTipoColuna::Numero, AValores.Atendimento},
        {QStringLiteral("TAREFA"), TTipoColuna::Numero, AValores.Tarefa},
        {QStringLiteral("CMODUCHGL"), TTipoColuna::Texto, AValores.Modulo},
        {QStringLiteral("CCMESCHGL"), TTipoColuna::Texto, AValores.Comentario},
        {QStringLiteral("CCOMECHGL"), TTipoColuna::TextoOuNulo, AValores.ComentarioPt}};
}

// The key variables of a row's identity.
QVariantMap Chave(const TIdentidade& ALinha)
{
    // All three values pick the row, so a key that was reused after a delete does not match a
    // newer row with another creation.
    return {{QStringLiteral("ROWID"), ALinha.RowId}, {QStringLiteral("CRIACAO"), ALinha.Criacao},
        {QStringLiteral("CRIADOR"), ALinha.Criador}};
}

// One table's rows as the writes name them: the table, its key condition and where a row is.
struct TTabela {
    QString Nome;
    QString Chave;
    // Query text that, bound with the key variables, yields the row's Situacao, Ordem and Bloco,
    // or no row at all.
    QString Posicao;
};

TTabela Scripts(const TMaintenanceDialect& ADialect)
{
    return {QStringLiteral("SCRSCRI"), ADialect.ChaveScript, ADialect.PosicaoScript};
}

TTabela ChangeLogs(const TMaintenanceDialect& ADialect)
{
    return {QStringLiteral("SCRCHGL"), ADialect.ChaveChangeLog, ADialect.PosicaoChangeLog};
}

// Whether a write's result changed the catalogue (and the other clients are to be told).
bool Escreveu(const TIdentidade&)
{
    // An insert always changes the catalogue, so it always sends the notice.
    return true;
}

bool Escreveu(TResultadoGravacao AResultado)
{
    // Alterado and Excluido wrote nothing. Gravado also covers a post with nothing to write, which
    // notifies anyway.
    return AResultado == TResultadoGravacao::Gravado;
}

bool Escreveu(TResultadoOrdem AResultado)
{
    return AResultado == TResultadoOrdem::Movido;
}

// The conditions that each column still holds what was read (bound as ANTES_<column>), after
// the row's key.
QString Condicoes(
    const TMaintenanceDialect& ADialect, const TTabela& ATabela, const QList<TColuna>& ALidas, QVariantMap& AVariaveis)
{
    // The key condition comes first. Each column adds the dialect template for its type, filled
    // with the qualified column and its variable; ATENDIMENTO read as 7 binds ANTES_ATENDIMENTO to
    // 7. The parts are joined with AND.
    QStringList condicoes {ATabela.Chave};
    for (const TColuna& coluna : ALidas) {
        const QString variavel = QStringLiteral("ANTES_") + coluna.Nome;
        const QString& modelo = coluna.Tipo == TTipoColuna::Numero ? ADialect.MantemNumero : ADialect.MantemTexto;
        condicoes << modelo.arg(ATabela.Nome + QLatin1Char('.') + coluna.Nome, variavel);
        AVariaveis.insert(variavel, Armazenavel(coluna));
    }
    return condicoes.join(QStringLiteral("\n   AND "));
}

// Opens where the row is; no row when it is gone.
void AbrePosicao(TCatalogueQuery& AQuery, const TIdentidade& ALinha)
{
    const QVariantMap chave = Chave(ALinha);
    for (auto it = chave.cbegin(); it != chave.cend(); ++it)
        AQuery.SetVariable(it.key(), it.value());
    AQuery.Open();
}

// Why a write found no row: the row is there (changed since it was read) or gone.
TResultadoGravacao SemLinha(TCatalogueSession& ASession, const TTabela& ATabela, const TIdentidade& ALinha)
{
    TCatalogueQuery query(ASession, QStringLiteral("Posicao"), ATabela.Posicao);
    AbrePosicao(query, ALinha);
    // If the position query still finds the key, the row exists but a checked column moved on, so
    // the result is Alterado. No row means Excluido.
    return query.Eof() ? TResultadoGravacao::Excluido : TResultadoGravacao::Alterado;
}

// Writes the columns of ANovas that differ from ALidas, on the condition that they still hold
// what was read.
TResultadoGravacao GravaLinha(TCatalogueSession& ASession, const TMaintenanceDialect& ADialect, const TTabela& ATabela,
    const TIdentidade& ALinha, const QList<TColuna>& ALidas, const QList<TColuna>& ANovas)
{
    QVariantMap variaveis = Chave(ALinha);
    QStringList atribuicoes;
    QList<TColuna> lidas;
    // ALidas must have at least as many entries as ANovas, in the same order. Only the columns
    // that differ are set and checked, so another client's edit to an untouched column does not
    // block this write. If only TAREFA differs, the statement sets TAREFA = :TAREFA and checks
    // ANTES_TAREFA alone.
    for (qsizetype i = 0; i < ANovas.size(); ++i) {
        if (Iguais(ALidas[i], ANovas[i]))
            continue;
        atribuicoes << QStringLiteral("%1 = :%1").arg(ANovas[i].Nome);
        variaveis.insert(ANovas[i].Nome, Armazenavel(ANovas[i]));
        lidas << ALidas[i];
    }
    // Nothing differs, so no statement is sent, and the result still counts as written.
    if (atribuicoes.isEmpty())
        return TResultadoGravacao::Gravado;
    const QString condicoes = Condicoes(ADialect, ATabela, lidas, variaveis);
    const QString sql
        = ADialect.GravaLinha.arg(ATabela.Nome, atribuicoes.join(QStringLiteral(",\n       ")), condicoes);
    // Zero rows changed means the key or a read value no longer matches; SemLinha finds out which.
    if (ASession.Modify(sql, variaveis) > 0)
        return TResultadoGravacao::Gravado;
    return SemLinha(ASession, ATabela, ALinha);
}

TResultadoGravacao ExcluiLinha(TCatalogueSession& ASession, const TMaintenanceDialect& ADialect, const TTabela& ATabela,
    const TIdentidade& ALinha, const QList<TColuna>& ALidas)
{
    QVariantMap variaveis = Chave(ALinha);
    // A delete checks every read column, not only the ones that changed.
    const QString condicoes = Condicoes(ADialect, ATabela, ALidas, variaveis);
    if (ASession.Modify(ADialect.ExcluiLinha.arg(ATabela.Nome, condicoes), variaveis) > 0)
        return TResultadoGravacao::Gravado;
    return SemLinha(ASession, ATabela, ALinha);
}

// Whether the row is where the window showed it: active, in the block (when given), at the order.
bool NoLugar(
    TCatalogueSession& ASession, const TTabela& ATabela, const TPosicao& APosicao, const std::optional<int>& ABloco)
{
    TCatalogueQuery query(ASession, QStringLiteral("Posicao"), ATabela.Posicao);
    AbrePosicao(query, APosicao.Linha);
    // The row must be active ("A") and at the order the window showed. The block is compared only
    // when one is given, which is the case for scripts.
    return !query.Eof() && query.FieldAsString(QStringLiteral("Situacao")) == QLatin1String("A")
        && query.FieldAsInteger(QStringLiteral("Ordem")) == APosicao.Ordem
        && (!ABloco || query.FieldAsInteger(QStringLiteral("Bloco")) == *ABloco);
}

// Swaps the row's order with its neighbour's, provided both are where the window showed them
// (ATabela's rows; ABloco for scripts). Runs inside the caller's transaction.
TResultadoOrdem Ordena(TCatalogueSession& ASession, const TMaintenanceDialect::TOrdenacao& ASql, const TTabela& ATabela,
    QVariantMap AChave, const std::optional<int>& ABloco, const TPosicao& AAtual,
    const std::optional<TPosicao>& AVizinho, int AFator)
{
    // Both rows are checked before anything is written; any mismatch leaves the orders untouched.
    if (!NoLugar(ASession, ATabela, AAtual, ABloco) || (AVizinho && !NoLugar(ASession, ATabela, *AVizinho, ABloco)))
        return TResultadoOrdem::Desatualizado;
    QVariantMap busca = AChave;
    busca.insert(QStringLiteral("ORDEM1"), AAtual.Ordem);
    // The neighbour is looked up fresh, starting from the current order: after it when AFator > 0,
    // before it otherwise.
    const QVariant vizinho
        = ValorUnico(ASession, QStringLiteral("Vizinho"), AFator > 0 ? ASql.VizinhoDepois : ASql.VizinhoAntes, busca);
    // The catalogue's neighbour must match the window's. A neighbour where the window showed none,
    // no neighbour where it showed one, or a different order all mean the window is out of date.
    if (vizinho.isNull() != !AVizinho || (AVizinho && vizinho.toInt() != AVizinho->Ordem))
        return TResultadoOrdem::Desatualizado;
    // Both sides agree there is no neighbour in that direction, so nothing moves.
    if (vizinho.isNull())
        return TResultadoOrdem::SemVizinho;
    // Each step binds DE and PARA together with the list's key variables and runs the dialect's
    // Troca statement.
    const auto troca = [&](int ADe, int APara) {
        QVariantMap variaveis = AChave;
        variaveis.insert(QStringLiteral("DE"), ADe);
        variaveis.insert(QStringLiteral("PARA"), APara);
        ASession.Execute(ASql.Troca, variaveis);
    };
    const int outra = vizinho.toInt();
    // The swap goes through the parked order in three steps, so the two orders are never held at
    // once. With current 3 and neighbour 4: 3 goes to 999999, 4 goes to 3, then 999999 goes to 4.
    troca(AAtual.Ordem, C_ORDEM_TEMPORARIA);
    troca(outra, AAtual.Ordem);
    troca(C_ORDEM_TEMPORARIA, outra);
    return TResultadoOrdem::Movido;
}

QString DecodificaArquivo(const QByteArray& ABytes)
{
    // A byte-order mark decides the encoding. Without one, UTF-8 is used if the bytes decode
    // without error; otherwise the configured output code page; and Latin-1 if Qt does not know
    // that code page.
    if (const auto encoding = QStringConverter::encodingForData(ABytes)) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(ABytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(ABytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder local(OutputCodePage().toLatin1().constData());
    if (!local.isValid())
        return QString::fromLatin1(ABytes);
    return local.decode(ABytes);
}

} // namespace

// The session is held by reference, so it must outlive this object.
TManutencaoArtefatos::TManutencaoArtefatos(
    TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao)
    : FSession(ASession)
    , FDialect(ASession.MaintenanceDialect())
    , FIdProjeto(AIdProjeto)
    , FIdVersao(AIdVersao)
{
}

int TManutencaoArtefatos::ProximaOrdem(const QString& ASql, const QVariantMap& AVariaveis) const
{
    // The dialect query returns the highest order as MaxOrdem. With no rows the null reads as 0,
    // so the first order is 1.
    return ValorUnico(FSession, QStringLiteral("MaxOrdem"), ASql, AVariaveis).toInt() + 1;
}

int TManutencaoArtefatos::BuscaMaxOrdem(int ABloco) const
{
    return ProximaOrdem(FDialect.BuscaMaxOrdem, {{"CIDPROJ", FIdProjeto}, {"CIDVERS", FIdVersao}, {"CIDBLOC", ABloco}});
}

int TManutencaoArtefatos::BuscaMaxOrdemCL() const
{
    return ProximaOrdem(FDialect.BuscaMaxOrdemCL, {{"CIDPROJ", FIdProjeto}, {"CIDVERS", FIdVersao}});
}

void TManutencaoArtefatos::TrancaVersao()
{
    // A dialect with no locking statement skips this step.
    if (FDialect.TrancaVersao.isEmpty())
        return;
    FSession.Execute(FDialect.TrancaVersao, {{"CIDPROJ", FIdProjeto}, {"CIDVERS", FIdVersao}});
}

template <class TWrite> auto TManutencaoArtefatos::Escreve(TWrite&& AWrite) -> decltype(AWrite())
{
    try {
        // resultado is filled inside the transaction and returned only after InTransaction
        // completes. A write that throws sends no notice and returns nothing.
        decltype(AWrite()) resultado {};
        FSession.InTransaction([&] {
            resultado = AWrite();
            if (Escreveu(resultado))
                AvisaAlteracao(FSession, {TAlteracao::Artefatos, FIdProjeto, FIdVersao});
        });
        return resultado;
    } catch (const ECatalogueBusy&) {
        throw ECatalogueBusy(MensagemVersaoOcupada(FSession, FIdProjeto, FIdVersao));
    }
}

TIdentidade TManutencaoArtefatos::Insere(const QString& ASql, const QString& AOrdem,
    const std::function<int()>& AProxima, QVariantMap AVariaveis, const QDateTime& AData, const QString& AUsuario)
{
    return Escreve([&] {
        // The lock is taken before the next order is read, so sessions inserting into the same
        // version take turns instead of reading the same maximum.
        TrancaVersao();
        AVariaveis.insert(AOrdem, AProxima());
        // Execute's result becomes the new row's ROWID. The creation text is the same date text
        // bound to the row's date column.
        return TIdentidade {FSession.Execute(ASql, AVariaveis), CatalogueDateToText(AData), AUsuario};
    });
}

TIdentidade TManutencaoArtefatos::IncluiScript(
    const TNovoScript& AScript, const QDateTime& AData, const QString& AUsuario)
{
    // The enum's integer value is both the block bound as CIDBLOC and the block whose highest
    // order is searched.
    const int bloco = static_cast<int>(AScript.Bloco);
    return Insere(
        FDialect.IncluiScript, QStringLiteral("NORDESCRI"), [&] { return BuscaMaxOrdem(bloco); },
        {{"CIDVERS", FIdVersao}, {"CIDPROJ", FIdProjeto}, {"CIDBLOC", bloco},
            {"CIDTIPS", static_cast<int>(AScript.Tipo)}, {"DDATASCRI", CatalogueDateToText(AData)},
            {"CLOGIUSUA", AUsuario}, {"CSCRISCRI", AScript.Script.isEmpty() ? C_SCRIPT_VAZIO : AScript.Script},
            {"ATENDIMENTO", AScript.Atividade}, {"TAREFA", AScript.Demanda}},
        AData, AUsuario);
}

TIdentidade TManutencaoArtefatos::IncluiChangeLog(
    const TNovoChangeLog& AEntrada, const QDateTime& AData, const QString& AUsuario)
{
    return Insere(
        FDialect.IncluiChangeLog, QStringLiteral("NORDECHGL"), [&] { return BuscaMaxOrdemCL(); },
        {{"CIDVERS", FIdVersao}, {"CIDPROJ", FIdProjeto}, {"CTIPOCHGL", CodigoTipoChangeLog(AEntrada.Tipo)},
            {"DDATACHGL", CatalogueDateToText(AData)}, {"CLOGIUSUA", AUsuario}, {"ATENDIMENTO", AEntrada.Atividade},
            {"TAREFA", AEntrada.Demanda},
            {"CCMESCHGL", AEntrada.Comentario.isEmpty() ? C_COMENTARIO_VAZIO : AEntrada.Comentario}},
        AData, AUsuario);
}

TResultadoGravacao TManutencaoArtefatos::GravaScript(
    const TIdentidade& ALinha, const TScriptEditavel& ALido, const TScriptEditavel& ANovo)
{
    return Escreve(
        [&] { return GravaLinha(FSession, FDialect, Scripts(FDialect), ALinha, Colunas(ALido), Colunas(ANovo)); });
}

TResultadoGravacao TManutencaoArtefatos::GravaChangeLog(
    const TIdentidade& ALinha, const TChangeLogEditavel& ALido, const TChangeLogEditavel& ANovo)
{
    return Escreve(
        [&] { return GravaLinha(FSession, FDialect, ChangeLogs(FDialect), ALinha, Colunas(ALido), Colunas(ANovo)); });
}

TResultadoGravacao TManutencaoArtefatos::GravaChangeSet(
    const TIdentidade& ALinha, const QVariant& ALido, const QString& ANovo)
{
    // A one-column pair, so only the changeSet text is compared and checked. Its TextoOuNulo type
    // makes an empty new text store NULL.
    const QString coluna = QStringLiteral("LIQUIBASE_CHANGESET_XML");
    return Escreve([&] {
        return GravaLinha(FSession, FDialect, Scripts(FDialect), ALinha, {{coluna, TTipoColuna::TextoOuNulo, ALido}},
            {{coluna, TTipoColuna::TextoOuNulo, ANovo}});
    });
}

TResultadoOrdem TManutencaoArtefatos::OrdenaScript(
    int ABloco, const TPosicao& AAtual, const std::optional<TPosicao>& AVizinho, int AFator)
{
    return Escreve([&] {
        TrancaVersao();
        // Scripts swap within their block, so the block is both among the key variables and
        // checked by NoLugar. Change logs pass no block.
        return Ordena(FSession, FDialect.OQROrdenScript, Scripts(FDialect),
            {{"IDPROJ", FIdProjeto}, {"IDVERS", FIdVersao}, {"IDBLOC", ABloco}}, ABloco, AAtual, AVizinho, AFator);
    });
}

TResultadoOrdem TManutencaoArtefatos::OrdenaCL(
    const TPosicao& AAtual, const std::optional<TPosicao>& AVizinho, int AFator)
{
    return Escreve([&] {
        TrancaVersao();
        return Ordena(FSession, FDialect.OQROrdenaCL, ChangeLogs(FDialect),
            {{"IDPROJ", FIdProjeto}, {"IDVERS", FIdVersao}}, std::nullopt, AAtual, AVizinho, AFator);
    });
}

TResultadoGravacao TManutencaoArtefatos::ExcluiScript(const TIdentidade& ALinha, const TScriptEditavel& ALido)
{
    return Escreve([&] { return ExcluiLinha(FSession, FDialect, Scripts(FDialect), ALinha, Colunas(ALido)); });
}

TResultadoGravacao TManutencaoArtefatos::ExcluiCL(const TIdentidade& ALinha, const TChangeLogEditavel& ALido)
{
    return Escreve([&] { return ExcluiLinha(FSession, FDialect, ChangeLogs(FDialect), ALinha, Colunas(ALido)); });
}

QString TManutencaoArtefatos::AvisoNomeArquivo(const QString& ANomeArquivo)
{
    // Only the space character is looked for; other blanks pass.
    if (!ANomeArquivo.contains(QLatin1Char(' ')))
        return {};
    return QStringLiteral("  Arq. %1: %2 não pode contar espaços em branco").arg(ANomeArquivo, QString());
}

QString TManutencaoArtefatos::RecusaScriptDigitado(TTipoScript ATipo, const QString& AScript)
{
    // An object script with nothing after the last dot of its name is refused. Other types are
    // never refused here.
    if (ATipo == TTipoScript::Objeto && QFileInfo(AScript).suffix().isEmpty())
        return QStringLiteral("Você deve informar a extensão do arquivo relativo!");
    return {};
}

QString MensagemVersaoOcupada(const TCatalogueSession& ASession, const QString& AProjeto, const QString& AVersao)
{
    // A null AVersao speaks of the project alone. The wait is shown in seconds, so 5000 ms appears
    // as 5.
    const QString ocupado = AVersao.isNull()
        ? QStringLiteral("O projeto %1 está ocupado").arg(AProjeto)
        : QStringLiteral("A versão %1 do projeto %2 está ocupada").arg(AVersao, AProjeto);
    return ocupado
        + QStringLiteral(" por outro usuário (esperados %1 s); nada foi gravado. Tente de novo em instantes.")
              .arg(ASession.EsperaBloqueioMs / 1000.0);
}

QDateTime GetDataBanco(TCatalogueSession& ASession)
{
    // The dialect statement returns the current moment as catalogue text in the column ATUAL.
    return CatalogueTextToDate(
        ValorUnico(ASession, QStringLiteral("ATUAL"), ASession.MaintenanceDialect().DataBanco, {}).toString());
}

QString AnaliseScript(const QString& AScriptStr)
{
    // Only the last ";" and the last "/" are looked at. "X;\n/" passes; "X;" lacks the slash; "/
    // X;" fails as well, because the ";" comes after the "/".
    const QString texto = AScriptStr.trimmed().toUpper();
    const qsizetype barra = texto.lastIndexOf(QLatin1Char('/'));
    const qsizetype pontoVirgula = texto.lastIndexOf(QLatin1Char(';'));
    if (pontoVirgula < 0)
        return QStringLiteral("Falta \";\" no comando.");
    if (barra < 0 || pontoVirgula > barra)
        return QStringLiteral("Falta / no fim do comando.");
    return {};
}

QString ScriptDoArquivo(TTipoScript ATipo, const QString& AFileName, QString& AErros)
{
    AErros.clear();
    const QFileInfo info(AFileName);
    // Object scripts keep the file name, not its text. A .jar or .class name, in any case, is
    // wrapped in the load command, with the name placed twice.
    if (ATipo == TTipoScript::Objeto) {
        const QString nome = info.fileName();
        const QString extensao = info.suffix().toUpper();
        if (extensao == QLatin1String("JAR") || extensao == QLatin1String("CLASS"))
            return QStringLiteral("#<cmd>plugin lua -LOADJAVA %1</cmd><file>%1</file>").arg(nome);
        return nome;
    }
    RecusaArquivoDeCatalogo(AFileName);
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(AFileName, file.errorString()));
    // The lines are rejoined with "\n" between them.
    const QString script = SplitLines(DecodificaArquivo(file.readAll())).join(QLatin1Char('\n'));
    // The warning does not stop the read: the text is returned with AErros set.
    AErros = AnaliseScript(script);
    return script;
}
