/*
 * A tree model whose nodes are owned by their parents through unique_ptr, under an invisible root
 * FRaiz. Each index carries its node in internalPointer; parent() climbs through Pai, and a node's
 * row is found by searching its parent's children. New nodes are only added last, by CreateNode,
 * which builds the payload from the XML node and fills Info. Nodes are removed by removeRows or
 * Clear, and their payloads and subtrees go with them. ImagemCondicional supplies the small icons
 * shown beside each node's name and in its menu.
 */
#include "ui/UPreConditionTree.h"

#include "frame/UErros.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <array>

namespace {

// A rounded tile with a short mark: enough to tell the kinds apart at a glance.
QIcon Ladrilho(const QColor& ACor, const QString& AMarca)
{
    // The transparent fill keeps the corners outside the rounded tile see-through.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(ACor);
    g.setPen(Qt::NoPen);
    // The 15-pixel square starts half a pixel in, so its antialiased edge stays inside the
    // 16-pixel image.
    g.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont fonte = g.font();
    // Marks longer than one character, such as "SQL", get an 8-pixel font to fit the tile; single
    // marks get 11.
    fonte.setPixelSize(AMarca.size() > 1 ? 8 : 11);
    fonte.setBold(true);
    g.setFont(fonte);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, AMarca);
    return QIcon(p);
}

} // namespace

QIcon ImagemCondicional(int AIndex)
{
    // The icons are built once, on the first call, and kept afterwards; that first call must come
    // after the GUI application exists, since QPixmap needs it. The array order is the index
    // order, so entry 12 is C_IMAGEM_REMOVER.
    static const std::array<QIcon, C_QTDE_IMAGENS> imagens = {
        Ladrilho(QColor(0x44, 0x44, 0x44), QStringLiteral("P")),   // preConditions
        Ladrilho(QColor(0x1f, 0x6f, 0xc5), QStringLiteral("&")),   // and
        Ladrilho(QColor(0x7a, 0x3d, 0xb8), QStringLiteral("|")),   // or
        Ladrilho(QColor(0xc5, 0x3b, 0x2e), QStringLiteral("!")),   // not
        Ladrilho(QColor(0x2e, 0x9e, 0x44), QStringLiteral("T")),   // table, view
        Ladrilho(QColor(0x2e, 0x8a, 0x9e), QStringLiteral("C")),   // column
        Ladrilho(QColor(0x9e, 0x7a, 0x2e), QStringLiteral("S")),   // sequence
        Ladrilho(QColor(0xb8, 0x6b, 0x00), QStringLiteral("K")),   // keys and indexes
        Ladrilho(QColor(0x70, 0x80, 0x90), QStringLiteral("0")),   // table is empty
        Ladrilho(QColor(0x55, 0x6b, 0x2f), QStringLiteral("#")),   // row count
        Ladrilho(QColor(0x8b, 0x1a, 0x55), QStringLiteral("SQL")), // sql check
        Ladrilho(QColor(0xa0, 0xa0, 0xa0), QStringLiteral("?")),
        Ladrilho(QColor(0xd0, 0x20, 0x20), QStringLiteral("X")), // remove
    };
    // at() throws std::out_of_range for an index past 12. A negative index, cast to size_t,
    // becomes huge and throws as well.
    return imagens.at(static_cast<size_t>(AIndex));
}

// The root has row 0. Any other node's row is its position among its parent's children, found by a
// linear search; e.g. a node that is the third child gives 2.
int TPreConditionTreeModel::TNo::Linha() const
{
    if (!Pai)
        return 0;
    const auto it = std::find_if(Pai->Filhos.begin(), Pai->Filhos.end(),
        [this](const std::unique_ptr<TNo>& AFilho) { return AFilho.get() == this; });
    return int(it - Pai->Filhos.begin());
}

TPreConditionTreeModel::TPreConditionTreeModel(QObject* AParent)
    : QAbstractItemModel(AParent)
{
}

TPreConditionTreeModel::~TPreConditionTreeModel() = default;

void TPreConditionTreeModel::Clear()
{
    beginResetModel();
    FRaiz.Filhos.clear();
    endResetModel();
}

TPreConditionTreeModel::TNo* TPreConditionTreeModel::No(const QModelIndex& AIndex) const
{
    // An invalid index stands for the root, so top-level nodes are the root's children. The
    // const_cast lets const members hand out the root as a parent that can be changed.
    return AIndex.isValid() ? static_cast<TNo*>(AIndex.internalPointer()) : const_cast<TNo*>(&FRaiz);
}

QModelIndex TPreConditionTreeModel::IndexDe(TNo* ANo, int AColuna) const
{
    // The root has no index of its own, so top-level nodes report an invalid parent.
    if (ANo == &FRaiz)
        return {};
    return createIndex(ANo->Linha(), AColuna, ANo);
}

QModelIndex TPreConditionTreeModel::CreateNode(const QModelIndex& AParent, const QString& AText, const TXMLNode& AData)
{
    TNo* pai = No(AParent);
    auto no = std::make_unique<TNo>();
    no->Pai = pai;
    no->Texto = AText;
    no->Data = std::make_unique<TPreConditionDTO>(AData);
    // The new node always goes last, so its row is the old child count, e.g. 3 when three children
    // already exist.
    const int linha = int(pai->Filhos.size());
    beginInsertRows(AParent, linha, linha);
    pai->Filhos.push_back(std::move(no));
    endInsertRows();
    // Info is filled only after the insertion, because UpdateConditionInfoText needs a valid index
    // to report the change. The index returned is for the name column.
    const QModelIndex criado = index(linha, ColTexto, AParent);
    UpdateConditionInfoText(criado);
    return criado;
}

TPreConditionDTO* TPreConditionTreeModel::Payload(const QModelIndex& AIndex) const
{
    return AIndex.isValid() ? No(AIndex)->Data.get() : nullptr;
}

TPreConditionDTO& TPreConditionTreeModel::DataOf(const QModelIndex& AIndex) const
{
    TPreConditionDTO* data = Payload(AIndex);
    // Payload is null only for an invalid index, since every node made by CreateNode gets a
    // payload.
    if (!data)
        throw EBrimlowError(QStringLiteral("ERROR Data Content IS NULL"));
    return *data;
}

void TPreConditionTreeModel::UpdateConditionInfoText(const QModelIndex& AIndex)
{
    if (!AIndex.isValid())
        return;
    const TPreConditionDTO& data = DataOf(AIndex);
    No(AIndex)->Info = data.viewBag ? data.viewBag->ToString() : QString();
    const QModelIndex info = index(AIndex.row(), ColInfo, AIndex.parent());
    // Only the Info cell of the row is reported as changed.
    emit dataChanged(info, info);
}

QModelIndex TPreConditionTreeModel::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
    const TNo* pai = No(AParent);
    // Rows outside the parent's children, or columns outside the three, give an invalid index.
    if (ARow < 0 || ARow >= int(pai->Filhos.size()) || AColumn < 0 || AColumn >= QtdeColunas)
        return {};
    return createIndex(ARow, AColumn, pai->Filhos[size_t(ARow)].get());
}

QModelIndex TPreConditionTreeModel::parent(const QModelIndex& AChild) const
{
    if (!AChild.isValid())
        return {};
    return IndexDe(No(AChild)->Pai);
}

int TPreConditionTreeModel::rowCount(const QModelIndex& AParent) const
{
    // Only the name column has children, so the tree unfolds from that column alone.
    if (AParent.isValid() && AParent.column() != ColTexto)
        return 0;
    return int(No(AParent)->Filhos.size());
}

int TPreConditionTreeModel::columnCount(const QModelIndex&) const
{
    return QtdeColunas;
}

QVariant TPreConditionTreeModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return {};
    const TNo* no = No(AIndex);
    switch (ARole) {
    case Qt::DisplayRole:
        switch (AIndex.column()) {
        case ColTexto: return no->Texto;
        case ColInfo: return no->Info;
        default: return {};
        }
    case Qt::DecorationRole:
        if (AIndex.column() == ColTexto && no->Data)
            return ImagemCondicional(TGenHelper<>::GetKindImageIndex(no->Data->Kind));
        return {};
    case Qt::FontRole:
        if (AIndex.column() == ColInfo) {
            QFont fonte;
            fonte.setItalic(true);
            return fonte;
        }
        return {};
    default: return {};
    }
}

QVariant TPreConditionTreeModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
        return {};
    // The titles are indexed by column, so their order must follow TColuna.
    static const char* const titulos[QtdeColunas] = {"Nome", "Info", "Data"};
    return ASection >= 0 && ASection < QtdeColunas ? QString::fromLatin1(titulos[ASection]) : QVariant();
}

bool TPreConditionTreeModel::removeRows(int ARow, int ACount, const QModelIndex& AParent)
{
    TNo* pai = No(AParent);
    // An empty or out-of-range span is refused; e.g. row 2 with count 2 and three children fails,
    // since 2+2 > 3.
    if (ARow < 0 || ACount <= 0 || ARow + ACount > int(pai->Filhos.size()))
        return false;
    beginRemoveRows(AParent, ARow, ARow + ACount - 1);
    // Erasing the unique_ptrs frees the nodes together with their payloads and whole subtrees.
    pai->Filhos.erase(pai->Filhos.begin() + ARow, pai->Filhos.begin() + ARow + ACount);
    endRemoveRows();
    return true;
}
