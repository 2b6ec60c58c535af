/*
 * Turns the catalogue's scripts and change-log entries of one version into Qt item models for the
 * artifacts grids, with the labels, icons and sort keys that the cells show. TScriptsModel is a
 * two-level tree: one top-level row per block, with the block's scripts as its children, all kept
 * in a single vector sorted by block and order. TChangeLogsModel is a flat table sorted by order.
 * Each cell edit goes through setData, which writes to TManutencaoArtefatos and then reports the
 * outcome through the Erro, Conflito or Postado signals. Carrega rebuilds a whole model, while
 * AtualizaLinha swaps in one row that was read again.
 */
#include "ui/UArtefatosModelos.h"

#include "catalogue/UCatalogo.h"
#include "catalogue/UManutencao.h"
#include "frame/UErros.h"

#include <QBrush>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

QFont FonteFixa()
{
    // The TypeWriter style hint lets Qt fall back to another monospace font when Courier New is
    // not installed.
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setStyleHint(QFont::TypeWriter);
    return fonte;
}

// Only the first line of a long text fits a grid row.
QString PrimeiraLinha(const QString& ATexto)
{
    // Example: "abc\r\ndef" gives "abc …"; the '\r' before the break is removed. Text with no '\n'
    // is returned whole, with no ellipsis.
    const qsizetype fim = ATexto.indexOf(QLatin1Char('\n'));
    if (fim < 0)
        return ATexto;
    return ATexto.left(fim).remove(QLatin1Char('\r')) + QStringLiteral(" …");
}

QVariant Numero(const QVariant& AValor, int ARole)
{
    // The editor gets an int, so a null value comes out as 0. Every other role keeps null as an
    // empty QVariant, so an empty number shows as a blank cell rather than 0.
    if (ARole == Qt::EditRole)
        return AValor.toInt();
    return AValor.isNull() ? QVariant() : QVariant(AValor.toLongLong());
}

// Posts a change; its result, or nothing with the catalogue's message when it failed.
template <class TAcao> std::optional<TResultadoGravacao> Grava(TAcao&& AAcao, QString& AErro)
{
    // Only EBrimlowError and std::exception are caught and turned into a message; any other
    // exception propagates to the caller of setData.
    try {
        return AAcao();
    } catch (const EBrimlowError& e) {
        AErro = e.Message();
    } catch (const std::exception& e) {
        AErro = QString::fromLocal8Bit(e.what());
    }
    return std::nullopt;
}

// The rows by order (the catalogue usually hands them over so already).
template <class TLinha, class TAntes> void OrdenaPorOrdem(std::vector<TLinha>& ALinhas, TAntes AAntes)
{
    // The is_sorted check skips the sort when the catalogue's order already fits. stable_sort
    // keeps the catalogue's order among rows with equal keys.
    if (!std::is_sorted(ALinhas.begin(), ALinhas.end(), AAntes))
        std::stable_sort(ALinhas.begin(), ALinhas.end(), AAntes);
}

} // namespace

QString RotuloBloco(int ABloco)
{
    // Any value outside 1 to 6 is shown as its bare number.
    switch (ABloco) {
    case 1: return QStringLiteral("1-INICIO");
    case 2: return QStringLiteral("2-CORPO");
    case 3: return QStringLiteral("3-PACOTES/TRIGGERS/...");
    case 4: return QStringLiteral("4-SCRIPTS DO USUARIO");
    case 5: return QStringLiteral("5-DESATIVADO");
    case 6: return QStringLiteral("6-FIM");
    default: return QString::number(ABloco);
    }
}

QString RotuloTipoChangeLog(const QString& ATipo)
{
    // Any kind other than "N" or "M" is labelled as a correction. IconeTipoChangeLog makes the
    // same three-way choice.
    if (ATipo == QLatin1String("N"))
        return QStringLiteral("NOVO");
    if (ATipo == QLatin1String("M"))
        return QStringLiteral("MELHORIA");
    return QStringLiteral("CORREÇÃO");
}

QString RotuloGrupo(int ABloco, int ATotal, std::optional<int> AMostrados)
{
    // Example: block 2, total 10 and 4 shown give "Bloco: 2-CORPO (Qtde: 4 de 10)". Without
    // AMostrados the same block gives "Bloco: 2-CORPO (Qtde: 10)".
    const QString quantidade
        = AMostrados ? QStringLiteral("%1 de %2").arg(*AMostrados).arg(ATotal) : QString::number(ATotal);
    return QStringLiteral("Bloco: %1 (Qtde: %2)").arg(RotuloBloco(ABloco), quantidade);
}

const QStringList& ListaModulos()
{
    // Built once, on the first call; every later call returns a reference to the same list.
    static const QStringList modulos = {"Atendimento", "Ativo", "Auditoria", "Balança", "Contabilidade",
        "Contas de Entidades", "Contrato", "Emprestimo", "Exportação", "Faturamento", "Financeiro", "Financiamento",
        "Folha", "Geral", "Logistica", "Metas de Venda", "Oficina", "Pdv", "Produção", "Replicação", "Rebanho",
        "Sementeira", "Tabaco", "Telefonia", "Regime Turismo", "Frete", "BI"};
    return modulos;
}

namespace {

// A coloured disc with a white sign drawn by ASinal.
QIcon Disco(const QColor& ACor, const std::function<void(QPainter&)>& ASinal)
{
    // The disc is 14 pixels wide and sits one pixel in from each edge of a transparent 16x16
    // image. The white pen is set last, so the lines ASinal draws show on top of the coloured
    // disc.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(ACor);
    g.setPen(Qt::NoPen);
    g.drawEllipse(1, 1, 14, 14);
    g.setPen(Qt::white);
    ASinal(g);
    return QIcon(p);
}

} // namespace

QIcon IconeTipoChangeLog(const QString& ATipo)
{
    // The three icons are painted once, on the first call. Index 0 is a plus sign, 1 an upward
    // arrow and 2 a cross; the lookup below picks among them with the same "N", "M", other choice
    // as RotuloTipoChangeLog.
    static const QIcon icones[3] = {
        Disco(QColor(0x2e, 0x9e, 0x44),
            [](QPainter& g) {
                g.drawLine(8, 4, 8, 12);
                g.drawLine(4, 8, 12, 8);
            }),
        Disco(QColor(0x1f, 0x6f, 0xc5),
            [](QPainter& g) {
                g.drawLine(8, 4, 8, 12);
                g.drawLine(8, 4, 5, 7);
                g.drawLine(8, 4, 11, 7);
            }),
        Disco(QColor(0xc5, 0x3b, 0x2e),
            [](QPainter& g) {
                g.drawLine(5, 5, 11, 11);
                g.drawLine(11, 5, 5, 11);
            }),
    };
    if (ATipo == QLatin1String("N"))
        return icones[0];
    if (ATipo == QLatin1String("M"))
        return icones[1];
    return icones[2];
}

// ---------------------------------------------------------------------------------------

TScriptsModel::TScriptsModel(QObject* AParent)
    : QAbstractItemModel(AParent)
{
}

void TScriptsModel::Carrega(TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao)
{
    // The read and the sort happen before beginResetModel, so a read that throws leaves the model
    // and its views as they were.
    std::vector<TLinhaScript> linhas = LeScripts(ASession, AIdProjeto, AIdVersao);
    OrdenaPorOrdem(linhas, [](const TLinhaScript& a, const TLinhaScript& b) {
        return a.Bloco != b.Bloco ? a.Bloco < b.Bloco : a.Ordem < b.Ordem;
    });
    beginResetModel();
    FLinhas = std::move(linhas);
    FGrupos.clear();
    // One group per run of equal blocks. Because the rows are sorted by block, each block gets
    // exactly one group. Example: blocks [1,1,2] give groups {1, start 0, count 2} and {2, start
    // 2, count 1}.
    for (int i = 0; i < int(FLinhas.size()); ++i) {
        if (FGrupos.empty() || FGrupos.back().Bloco != FLinhas[i].Bloco)
            FGrupos.push_back({FLinhas[i].Bloco, i, 0});
        ++FGrupos.back().Quantidade;
    }
    endResetModel();
}

QVariant TScriptsModel::ChaveOrdem(const TLinhaScript& ALinha, int AColuna)
{
    switch (AColuna) {
    // Column ID sorts through the default branch by order, so rows within a block group sort the
    // same way by ID as by Ordem.
    case ColChamado: return ALinha.Atendimento;
    case ColDemanda: return ALinha.Tarefa;
    case ColLiquibase: return ALinha.Liquibase;
    case ColScript: return ALinha.Script;
    default: return ALinha.Ordem; // the ID is made of the block and the order
    }
}

bool TScriptsModel::EhGrupo(const QModelIndex& AIndex) const
{
    // Index tagging: block rows carry internal id 0, and a script row carries its group's position
    // plus 1. Every other method relies on this encoding.
    return AIndex.isValid() && AIndex.internalId() == 0;
}

const TLinhaScript* TScriptsModel::Linha(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid() || AIndex.internalId() == 0)
        return nullptr;
    // The script's place in FLinhas is its group's start plus its row under the group. Example:
    // row 1 under group 2 (internal id 2) whose start is 2 is FLinhas[3].
    const TGrupo& grupo = FGrupos[AIndex.internalId() - 1];
    return &FLinhas[grupo.Inicio + AIndex.row()];
}

QModelIndex TScriptsModel::IndexDe(qint64 ARowId, int AColuna) const
{
    // Linear search across all groups. The index it builds uses the same encoding as index(), so
    // it matches what the views hold.
    for (int g = 0; g < int(FGrupos.size()); ++g)
        for (int r = 0; r < FGrupos[g].Quantidade; ++r)
            if (FLinhas[FGrupos[g].Inicio + r].RowId == ARowId)
                return createIndex(r, AColuna, quintptr(g + 1));
    return {};
}

QModelIndex TScriptsModel::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
    if (!hasIndex(ARow, AColumn, AParent))
        return {};
    // hasIndex has already checked the row against rowCount. A child's internal id is its parent's
    // top-level row plus 1, which is how parent() and Linha find the group again.
    if (!AParent.isValid())
        return createIndex(ARow, AColumn, quintptr(0));
    return createIndex(ARow, AColumn, quintptr(AParent.row() + 1));
}

QModelIndex TScriptsModel::parent(const QModelIndex& AChild) const
{
    if (!AChild.isValid() || AChild.internalId() == 0)
        return {};
    return createIndex(int(AChild.internalId() - 1), 0, quintptr(0));
}

int TScriptsModel::rowCount(const QModelIndex& AParent) const
{
    if (!AParent.isValid())
        return int(FGrupos.size());
    // Only column 0 of a group row has children; the script rows and the other columns of a group
    // row have none.
    if (AParent.internalId() == 0 && AParent.column() == 0)
        return FGrupos[AParent.row()].Quantidade;
    return 0;
}

int TScriptsModel::columnCount(const QModelIndex&) const
{
    return QtdeColunas;
}

QVariant TScriptsModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return {};
    // A group row shows only in column 0: the caption, its block number and a bold font. It always
    // shows the full count, with no "n de m" form.
    if (EhGrupo(AIndex)) {
        const TGrupo& grupo = FGrupos[AIndex.row()];
        if (AIndex.column() != 0)
            return {};
        if (ARole == Qt::DisplayRole)
            return RotuloGrupo(grupo.Bloco, grupo.Quantidade);
        if (ARole == TRoles::Bloco)
            return grupo.Bloco;
        if (ARole == Qt::FontRole) {
            QFont fonte;
            fonte.setBold(true);
            return fonte;
        }
        return {};
    }
    // Safe to dereference: the index is valid and is not a group row, so Linha does not return
    // null.
    const TLinhaScript& l = *Linha(AIndex);
    switch (ARole) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (AIndex.column()) {
        case ColId: return l.Id;
        case ColOrdem: return l.Ordem;
        case ColChamado: return Numero(l.Atendimento, ARole);
        case ColDemanda: return Numero(l.Tarefa, ARole);
        // Display shows only the first line of the text, while edit gets the untouched value, so
        // an editor never saves the truncated " …" form.
        case ColLiquibase: return ARole == Qt::DisplayRole ? PrimeiraLinha(l.Liquibase.toString()) : l.Liquibase;
        case ColScript: return ARole == Qt::DisplayRole ? PrimeiraLinha(l.Script) : l.Script;
        default: return {};
        }
    case Qt::FontRole: return AIndex.column() == ColScript ? QVariant(FonteFixa()) : QVariant();
    case Qt::ToolTipRole: return AIndex.column() == ColScript ? QVariant(l.Script) : QVariant();
    case TRoles::Editor:
        switch (AIndex.column()) {
        case ColScript: return int(TEditor::MemoScript);
        case ColLiquibase: return int(TEditor::ChangeSet);
        default: return int(TEditor::Padrao);
        }
    case TRoles::RowId: return l.RowId;
    case TRoles::Ordenacao: return ChaveOrdem(l, AIndex.column());
    default: return {};
    }
}

QVariant TScriptsModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
        return {};
    static const char* const titulos[QtdeColunas] = {"ID", "Ordem", "Chamado", "Demanda", "LIQUIBASE", "Script"};
    return ASection >= 0 && ASection < QtdeColunas ? QString::fromUtf8(titulos[ASection]) : QVariant();
}

Qt::ItemFlags TScriptsModel::flags(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (EhGrupo(AIndex))
        return flags;
    flags |= Qt::ItemNeverHasChildren;
    const int coluna = AIndex.column();
    // FReadOnly starts true and FManutencao starts null, so nothing can be edited until the window
    // sets both. Only the Chamado, Demanda and Script columns of script rows can ever be editable.
    if (!FReadOnly && FManutencao && (coluna == ColChamado || coluna == ColDemanda || coluna == ColScript))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TScriptsModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    // The flags check also turns away group rows and invalid indexes, so the internal id minus 1
    // on the next line always names a real group.
    if (ARole != Qt::EditRole || !(flags(AIndex) & Qt::ItemIsEditable))
        return false;
    TLinhaScript& l = FLinhas[FGrupos[AIndex.internalId() - 1].Inicio + AIndex.row()];
    const TScriptEditavel antes = l.Editavel();
    const TScriptEditavel valores = ComCelula(l, AIndex.column(), AValue);
    QString erro;
    // The write is passed both the values the grid held before and the new ones. A result other
    // than Gravado means the catalogue row no longer matched, and nothing was written.
    const std::optional<TResultadoGravacao> resultado
        = Grava([&] { return FManutencao->GravaScript(l.Identidade(), antes, valores); }, erro);
    if (!resultado) {
        // Returning false leaves the row as it was, so the view keeps showing the stored value
        // while the window shows the error.
        emit Erro(AIndex, AValue, erro);
        return false;
    }
    if (*resultado != TResultadoGravacao::Gravado) {
        emit Conflito(l.Identidade(), AIndex.column(), AValue);
        return false;
    }
    // The local copy takes the new values only after a write that succeeded, and only in the three
    // editable fields.
    l.Atendimento = valores.Atendimento;
    l.Tarefa = valores.Tarefa;
    l.Script = valores.Script;
    emit dataChanged(AIndex, AIndex);
    emit Postado(l.Identidade(), AIndex.column(), antes, valores);
    return true;
}

TScriptEditavel TScriptsModel::ComCelula(const TLinhaScript& ALinha, int AColuna, const QVariant& AValor)
{
    TScriptEditavel valores = ALinha.Editavel();
    switch (AColuna) {
    case ColChamado: valores.Atendimento = AValor; break;
    case ColDemanda: valores.Tarefa = AValor; break;
    // The default branch covers the Script column; setData's flags check lets no other column
    // reach it.
    default: valores.Script = AValor.toString(); break;
    }
    return valores;
}

void TScriptsModel::AtualizaLinha(const TLinhaScript& ALinha)
{
    const QModelIndex inicio = IndexDe(ALinha.RowId, 0);
    if (!inicio.isValid())
        return;
    // Block, order and ID decide which group a row sits in and where within it. If a reloaded row
    // could change them, FGrupos and the sort order of FLinhas would no longer match, so only a
    // full Carrega changes them.
    TLinhaScript& l = FLinhas[FGrupos[inicio.internalId() - 1].Inicio + inicio.row()];
    // The block and the order place the row in the grid: they change on a reload only.
    const int bloco = l.Bloco;
    const int ordem = l.Ordem;
    const QString id = l.Id;
    l = ALinha;
    l.Bloco = bloco;
    l.Ordem = ordem;
    l.Id = id;
    // A row id not found in the model is ignored. Otherwise the whole row is reported changed,
    // since any of its fields may differ.
    emit dataChanged(inicio, inicio.siblingAtColumn(QtdeColunas - 1));
}

// ---------------------------------------------------------------------------------------

TChangeLogsModel::TChangeLogsModel(QObject* AParent)
    : QAbstractTableModel(AParent)
{
}

void TChangeLogsModel::Carrega(TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao)
{
    // As with the scripts, the read happens before the reset, so a failed read leaves the table
    // unchanged.
    std::vector<TLinhaChangeLog> linhas = LeChangeLogs(ASession, AIdProjeto, AIdVersao);
    OrdenaPorOrdem(linhas, [](const TLinhaChangeLog& a, const TLinhaChangeLog& b) { return a.Ordem < b.Ordem; });
    beginResetModel();
    FLinhas = std::move(linhas);
    endResetModel();
}

QVariant TChangeLogsModel::ChaveOrdem(const TLinhaChangeLog& ALinha, int AColuna)
{
    switch (AColuna) {
    // Kind sorts by its label, not by its code letter, so the order is alphabetical by what the
    // user sees.
    case ColTipo: return RotuloTipoChangeLog(ALinha.Tipo);
    case ColChamado: return ALinha.Atendimento;
    case ColDemanda: return ALinha.Tarefa;
    case ColModulo: return ALinha.Modulo;
    case ColComentario: return ALinha.Comentario;
    case ColComentarioPt: return ALinha.ComentarioPt;
    default: return ALinha.Ordem;
    }
}

const TLinhaChangeLog* TChangeLogsModel::Linha(const QModelIndex& AIndex) const
{
    // The bounds check makes every out-of-range or invalid index read as having no data.
    if (!AIndex.isValid() || AIndex.row() >= int(FLinhas.size()))
        return nullptr;
    return &FLinhas[AIndex.row()];
}

QModelIndex TChangeLogsModel::IndexDe(qint64 ARowId, int AColuna) const
{
    for (int r = 0; r < int(FLinhas.size()); ++r)
        if (FLinhas[r].RowId == ARowId)
            return index(r, AColuna);
    return {};
}

int TChangeLogsModel::rowCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : int(FLinhas.size());
}

int TChangeLogsModel::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : QtdeColunas;
}

QVariant TChangeLogsModel::data(const QModelIndex& AIndex, int ARole) const
{
    const TLinhaChangeLog* linha = Linha(AIndex);
    if (!linha)
        return {};
    const TLinhaChangeLog& l = *linha;
    switch (ARole) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (AIndex.column()) {
        case ColOrdem: return l.Ordem;
        case ColTipo: return ARole == Qt::DisplayRole ? RotuloTipoChangeLog(l.Tipo) : l.Tipo;
        case ColChamado: return Numero(l.Atendimento, ARole);
        case ColDemanda: return Numero(l.Tarefa, ARole);
        case ColModulo: return l.Modulo;
        case ColComentario: return ARole == Qt::DisplayRole ? PrimeiraLinha(l.Comentario) : l.Comentario;
        case ColComentarioPt:
            // Both roles go through toString, so a null Portuguese comment is edited as an empty
            // text.
            return ARole == Qt::DisplayRole ? PrimeiraLinha(l.ComentarioPt.toString()) : l.ComentarioPt.toString();
        default: return {};
        }
    case Qt::DecorationRole: return AIndex.column() == ColTipo ? QVariant(IconeTipoChangeLog(l.Tipo)) : QVariant();
    case Qt::ToolTipRole:
        switch (AIndex.column()) {
        case ColComentario: return l.Comentario;
        // The tooltip is the stored variant as it is, so a null comment shows no tooltip at all.
        case ColComentarioPt: return l.ComentarioPt;
        default: return {};
        }
    case TRoles::Editor:
        switch (AIndex.column()) {
        case ColTipo: return int(TEditor::TipoChangeLog);
        case ColModulo: return int(TEditor::Modulo);
        case ColComentario:
        case ColComentarioPt: return int(TEditor::MemoComentario);
        default: return int(TEditor::Padrao);
        }
    case TRoles::RowId: return l.RowId;
    case TRoles::Ordenacao: return ChaveOrdem(l, AIndex.column());
    default: return {};
    }
}

QVariant TChangeLogsModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
        return {};
    static const char* const titulos[QtdeColunas]
        = {"Ordem", "TipoCHGL", "Chamado", "Demanda", "Módulo", "Comentarios en Español", "Comentários em Português"};
    return ASection >= 0 && ASection < QtdeColunas ? QString::fromUtf8(titulos[ASection]) : QVariant();
}

Qt::ItemFlags TChangeLogsModel::flags(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Every column except Ordem can be edited, given a maintenance object and a window that is not
    // read-only. Order changes only through the window's ordering actions.
    if (!FReadOnly && FManutencao && AIndex.column() != ColOrdem)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TChangeLogsModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    if (ARole != Qt::EditRole || !(flags(AIndex) & Qt::ItemIsEditable))
        return false;
    TLinhaChangeLog& l = FLinhas[AIndex.row()];
    const TChangeLogEditavel antes = l.Editavel();
    const TChangeLogEditavel valores = ComCelula(l, AIndex.column(), AValue);
    QString erro;
    const std::optional<TResultadoGravacao> resultado
        = Grava([&] { return FManutencao->GravaChangeLog(l.Identidade(), antes, valores); }, erro);
    if (!resultado) {
        emit Erro(AIndex, AValue, erro);
        return false;
    }
    if (*resultado != TResultadoGravacao::Gravado) {
        emit Conflito(l.Identidade(), AIndex.column(), AValue);
        return false;
    }
    // All six editable fields are copied and the whole row is reported changed. The scripts model
    // reports only the one edited cell.
    l.Tipo = valores.Tipo;
    l.Atendimento = valores.Atendimento;
    l.Tarefa = valores.Tarefa;
    l.Modulo = valores.Modulo;
    l.Comentario = valores.Comentario;
    l.ComentarioPt = valores.ComentarioPt;
    emit dataChanged(index(AIndex.row(), 0), index(AIndex.row(), QtdeColunas - 1));
    emit Postado(l.Identidade(), AIndex.column(), antes, valores);
    return true;
}

TChangeLogEditavel TChangeLogsModel::ComCelula(const TLinhaChangeLog& ALinha, int AColuna, const QVariant& AValor)
{
    TChangeLogEditavel valores = ALinha.Editavel();
    switch (AColuna) {
    case ColTipo: valores.Tipo = AValor.toString(); break;
    case ColChamado: valores.Atendimento = AValor; break;
    case ColDemanda: valores.Tarefa = AValor; break;
    case ColModulo: valores.Modulo = AValor.toString(); break;
    // Clearing the Portuguese comment stores null rather than an empty text. This fits with
    // data(), which shows both the same way.
    case ColComentarioPt: valores.ComentarioPt = AValor.toString().isEmpty() ? QVariant() : AValor; break;
    // The default branch covers the Spanish comment; Ordem never gets here, since it is not
    // editable.
    default: valores.Comentario = AValor.toString(); break;
    }
    return valores;
}

void TChangeLogsModel::AtualizaLinha(const TLinhaChangeLog& ALinha)
{
    const QModelIndex inicio = IndexDe(ALinha.RowId, 0);
    if (!inicio.isValid())
        return;
    TLinhaChangeLog& l = FLinhas[inicio.row()];
    // Only the order is kept, because only the order places an entry in this flat table.
    const int ordem = l.Ordem;
    l = ALinha;
    l.Ordem = ordem;
    emit dataChanged(inicio, inicio.siblingAtColumn(QtdeColunas - 1));
}
