#include "catalogue/UManutencao.h"

#include "catalogue/UArquivosCatalogo.h"
#include "catalogue/UCatalogo.h"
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
    TCatalogueQuery query(ASession, ANome, ASql);
    for (auto it = AVariaveis.cbegin(); it != AVariaveis.cend(); ++it)
        query.SetVariable(it.key(), it.value());
    query.Open();
    return query.Field(ANome);
}

// Swaps AOrdem with the neighbour order inside one transaction (ATranca first); false without
// a neighbour.
template <class TTranca>
bool Ordena(TCatalogueSession& ASession, const TMaintenanceDialect::TOrdenacao& ASql, QVariantMap AChave, int AOrdem,
    int AFator, TTranca&& ATranca)
{
    QVariantMap busca = AChave;
    busca.insert(QStringLiteral("ORDEM1"), AOrdem);
    bool mudou = false;
    ASession.InTransaction([&] {
        ATranca();
        const QVariant vizinho = ValorUnico(
            ASession, QStringLiteral("Vizinho"), AFator > 0 ? ASql.VizinhoDepois : ASql.VizinhoAntes, busca);
        if (vizinho.isNull())
            return;
        const auto troca = [&](int ADe, int APara) {
            QVariantMap variaveis = AChave;
            variaveis.insert(QStringLiteral("DE"), ADe);
            variaveis.insert(QStringLiteral("PARA"), APara);
            ASession.Execute(ASql.Troca, variaveis);
        };
        const int outra = vizinho.toInt();
        troca(AOrdem, C_ORDEM_TEMPORARIA);
        troca(outra, AOrdem);
        troca(C_ORDEM_TEMPORARIA, outra);
        mudou = true;
    });
    return mudou;
}

QVariant NumeroOuNulo(const QVariant& AValor)
{
    if (AValor.isNull() || AValor.toString().isEmpty())
        return QVariant(QMetaType(QMetaType::Int));
    return AValor.toLongLong();
}

QVariant TextoOuNulo(const QVariant& AValor)
{
    if (AValor.isNull() || AValor.toString().isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    return AValor.toString();
}

// Numbers and texts as the catalogue holds them, so that a stored row and a posted one
// compare (an empty text and NULL are the same).
QString Normaliza(const QVariant& AValor)
{
    if (AValor.isNull() || AValor.toString().isEmpty())
        return QStringLiteral("<null>");
    return QLatin1Char('=') + AValor.toString();
}

QStringList Normaliza(const TScriptEditavel& AValores)
{
    return {Normaliza(NumeroOuNulo(AValores.Atendimento)), Normaliza(NumeroOuNulo(AValores.Tarefa)),
        Normaliza(AValores.Script)};
}

QStringList Normaliza(const TChangeLogEditavel& AValores)
{
    return {Normaliza(AValores.Tipo), Normaliza(NumeroOuNulo(AValores.Atendimento)),
        Normaliza(NumeroOuNulo(AValores.Tarefa)), Normaliza(AValores.Modulo), Normaliza(AValores.Comentario),
        Normaliza(AValores.ComentarioPt)};
}

// The row's stored editable columns, normalised; empty when the row is gone.
QStringList Armazenado(TCatalogueSession& ASession, const QString& ASql, const QStringList& AColunas, qint64 ARowId)
{
    TCatalogueQuery query(ASession, QStringLiteral("Editavel"), ASql);
    query.SetVariable(QStringLiteral("ROWID"), ARowId);
    query.Open();
    if (query.Eof())
        return {};
    QStringList valores;
    for (const QString& coluna : AColunas)
        valores << Normaliza(query.Field(coluna));
    return valores;
}

QString DecodificaArquivo(const QByteArray& ABytes)
{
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
    if (FDialect.TrancaVersao.isEmpty())
        return;
    FSession.Execute(FDialect.TrancaVersao, {{"CIDPROJ", FIdProjeto}, {"CIDVERS", FIdVersao}});
}

qint64 TManutencaoArtefatos::Insere(
    const QString& ASql, const QString& AOrdem, const std::function<int()>& AProxima, QVariantMap AVariaveis)
{
    qint64 rowId = 0;
    FSession.InTransaction([&] {
        TrancaVersao();
        AVariaveis.insert(AOrdem, AProxima());
        rowId = FSession.Execute(ASql, AVariaveis);
    });
    return rowId;
}

qint64 TManutencaoArtefatos::IncluiScript(const TNovoScript& AScript, const QDateTime& AData, const QString& AUsuario)
{
    const int bloco = static_cast<int>(AScript.Bloco);
    return Insere(FDialect.IncluiScript, QStringLiteral("NORDESCRI"), [&] { return BuscaMaxOrdem(bloco); },
        {{"CIDVERS", FIdVersao}, {"CIDPROJ", FIdProjeto}, {"CIDBLOC", bloco},
            {"CIDTIPS", static_cast<int>(AScript.Tipo)}, {"DDATASCRI", CatalogueDateToText(AData)},
            {"CLOGIUSUA", AUsuario}, {"CSCRISCRI", AScript.Script.isEmpty() ? C_SCRIPT_VAZIO : AScript.Script},
            {"ATENDIMENTO", AScript.Atividade}, {"TAREFA", AScript.Demanda}});
}

qint64 TManutencaoArtefatos::IncluiChangeLog(
    const TNovoChangeLog& AEntrada, const QDateTime& AData, const QString& AUsuario)
{
    return Insere(FDialect.IncluiChangeLog, QStringLiteral("NORDECHGL"), [&] { return BuscaMaxOrdemCL(); },
        {{"CIDVERS", FIdVersao}, {"CIDPROJ", FIdProjeto}, {"CTIPOCHGL", CodigoTipoChangeLog(AEntrada.Tipo)},
            {"DDATACHGL", CatalogueDateToText(AData)}, {"CLOGIUSUA", AUsuario}, {"ATENDIMENTO", AEntrada.Atividade},
            {"TAREFA", AEntrada.Demanda},
            {"CCMESCHGL", AEntrada.Comentario.isEmpty() ? C_COMENTARIO_VAZIO : AEntrada.Comentario}});
}

void TManutencaoArtefatos::GravaScript(qint64 ARowId, const TScriptEditavel& AValores)
{
    FSession.Execute(FDialect.GravaScript,
        {{"ROWID", ARowId}, {"ATENDIMENTO", NumeroOuNulo(AValores.Atendimento)},
            {"TAREFA", NumeroOuNulo(AValores.Tarefa)}, {"CSCRISCRI", AValores.Script}});
}

void TManutencaoArtefatos::GravaChangeLog(qint64 ARowId, const TChangeLogEditavel& AValores)
{
    FSession.Execute(FDialect.GravaChangeLog,
        {{"ROWID", ARowId}, {"CTIPOCHGL", AValores.Tipo}, {"ATENDIMENTO", NumeroOuNulo(AValores.Atendimento)},
            {"TAREFA", NumeroOuNulo(AValores.Tarefa)}, {"CMODUCHGL", AValores.Modulo},
            {"CCMESCHGL", AValores.Comentario}, {"CCOMECHGL", TextoOuNulo(AValores.ComentarioPt)}});
}

bool TManutencaoArtefatos::RestauraScript(
    qint64 ARowId, const TScriptEditavel& AAtual, const TScriptEditavel& AAnterior)
{
    bool restaurado = false;
    FSession.InTransaction([&] {
        const QStringList armazenado
            = Armazenado(FSession, FDialect.EditavelScript, {"ATENDIMENTO", "TAREFA", "CSCRISCRI"}, ARowId);
        if (armazenado.isEmpty() || armazenado != Normaliza(AAtual))
            return;
        GravaScript(ARowId, AAnterior);
        restaurado = true;
    });
    return restaurado;
}

bool TManutencaoArtefatos::RestauraChangeLog(
    qint64 ARowId, const TChangeLogEditavel& AAtual, const TChangeLogEditavel& AAnterior)
{
    bool restaurado = false;
    FSession.InTransaction([&] {
        const QStringList armazenado = Armazenado(FSession, FDialect.EditavelChangeLog,
            {"CTIPOCHGL", "ATENDIMENTO", "TAREFA", "CMODUCHGL", "CCMESCHGL", "CCOMECHGL"}, ARowId);
        if (armazenado.isEmpty() || armazenado != Normaliza(AAtual))
            return;
        GravaChangeLog(ARowId, AAnterior);
        restaurado = true;
    });
    return restaurado;
}

bool TManutencaoArtefatos::OrdenaScript(int ABloco, int AOrdem, int AFator)
{
    return Ordena(FSession, FDialect.OQROrdenScript,
        {{"IDPROJ", FIdProjeto}, {"IDVERS", FIdVersao}, {"IDBLOC", ABloco}}, AOrdem, AFator,
        [this] { TrancaVersao(); });
}

bool TManutencaoArtefatos::OrdenaCL(int AOrdem, int AFator)
{
    return Ordena(FSession, FDialect.OQROrdenaCL, {{"IDPROJ", FIdProjeto}, {"IDVERS", FIdVersao}}, AOrdem, AFator,
        [this] { TrancaVersao(); });
}

void TManutencaoArtefatos::ExcluiScript(qint64 ARowId)
{
    FSession.Execute(FDialect.ExcluiScript, {{"ROWID", ARowId}});
}

void TManutencaoArtefatos::ExcluiCL(qint64 ARowId)
{
    FSession.Execute(FDialect.ExcluiChangeLog, {{"ROWID", ARowId}});
}

QString TManutencaoArtefatos::AvisoNomeArquivo(const QString& ANomeArquivo)
{
    if (!ANomeArquivo.contains(QLatin1Char(' ')))
        return {};
    return QStringLiteral("  Arq. %1: %2 não pode contar espaços em branco").arg(ANomeArquivo, QString());
}

QString TManutencaoArtefatos::RecusaScriptDigitado(TTipoScript ATipo, const QString& AScript)
{
    if (ATipo == TTipoScript::Objeto && QFileInfo(AScript).suffix().isEmpty())
        return QStringLiteral("Você deve informar a extensão do arquivo relativo!");
    return {};
}

QDateTime GetDataBanco(TCatalogueSession& ASession)
{
    return CatalogueTextToDate(
        ValorUnico(ASession, QStringLiteral("ATUAL"), ASession.MaintenanceDialect().DataBanco, {}).toString());
}

QString AnaliseScript(const QString& AScriptStr)
{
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
    const QString script = SplitLines(DecodificaArquivo(file.readAll())).join(QLatin1Char('\n'));
    AErros = AnaliseScript(script);
    return script;
}
