#pragma once
// The grids of the artifacts window: the version's active scripts grouped by block (a tree:
// block group rows with their count, scripts below in order) and its active change-log
// entries in order. Cells post their change to the catalogue at once.
#include "catalogue/UArtefatosLinhas.h"
#include "catalogue/UManutencao.h"

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QVariant>
#include <vector>

class TCatalogueSession;

// The kind of editor a cell asks for (role TRoles::Editor).
// ChangeSet: the text stays read-only; an ellipsis button on the focused row opens the
// changeset editor.
enum class TEditor { Padrao, MemoScript, MemoComentario, TipoChangeLog, Modulo, ChangeSet };

namespace TRoles {
inline constexpr int Editor = Qt::UserRole + 1;
inline constexpr int RowId = Qt::UserRole + 2;
// On a block group row: how many of its scripts the grid shows (invalid: all of them).
inline constexpr int Visiveis = Qt::UserRole + 3;
} // namespace TRoles

// The label of a block in the grids, and of a change-log kind ("N", "M", anything else).
QString RotuloBloco(int ABloco);
QString RotuloTipoChangeLog(const QString& ATipo);
// The ERP modules offered for an entry, in the order shown.
const QStringList& ListaModulos();

// A grid model that sorts on a header click: the rows are put in order by the model's Ordena,
// on FColunaOrdem and FOrdem, and the persistent indexes (current cell, selection) follow
// their rows.
template <class TModelo, class TBase> class TModeloOrdenavel : public TBase {
public:
    using TBase::TBase;
    void sort(int AColumn, Qt::SortOrder AOrder = Qt::AscendingOrder) override
    {
        FColunaOrdem = AColumn;
        FOrdem = AOrder;
        auto& modelo = static_cast<TModelo&>(*this);
        emit this->layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList antes = this->persistentIndexList();
        std::vector<qint64> linhas;
        for (const QModelIndex& index : antes)
            linhas.push_back(modelo.Linha(index) ? modelo.Linha(index)->RowId : 0);
        modelo.Ordena();
        QModelIndexList depois;
        for (qsizetype i = 0; i < antes.size(); ++i)
            depois << (linhas[i] != 0 ? modelo.IndexDe(linhas[i], antes[i].column()) : antes[i]);
        this->changePersistentIndexList(antes, depois);
        emit this->layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

protected:
    int FColunaOrdem = TModelo::ColOrdem;
    Qt::SortOrder FOrdem = Qt::AscendingOrder;
};

class TScriptsModel : public TModeloOrdenavel<TScriptsModel, QAbstractItemModel> {
    Q_OBJECT
public:
    enum TColuna { ColId, ColOrdem, ColChamado, ColDemanda, ColLiquibase, ColScript, QtdeColunas };

    explicit TScriptsModel(QObject* AParent = nullptr);
    // Re-reads the version's active scripts; a failure raises ECatalogueError.
    void Carrega(TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao);
    void SetManutencao(TManutencaoArtefatos* AManutencao) { FManutencao = AManutencao; }
    void SetReadOnly(bool AReadOnly) { FReadOnly = AReadOnly; }
    // The script of a row; null for a group row or an invalid index.
    const TLinhaScript* Linha(const QModelIndex& AIndex) const;
    QModelIndex IndexDe(qint64 ARowId, int AColuna = ColId) const;
    int Total() const { return int(FLinhas.size()); }
    bool EhGrupo(const QModelIndex& AIndex) const;

    QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override;
    QModelIndex parent(const QModelIndex& AChild) const override;
    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;

signals:
    // A posted change the catalogue refused; the cell keeps its stored value.
    void Erro(const QString& AMensagem);
    // A change of the cell in AColuna posted to the catalogue: the row's values before and after.
    void Postado(qint64 ARowId, int AColuna, const TScriptEditavel& AAntes, const TScriptEditavel& ADepois);

private:
    struct TGrupo {
        int Bloco;
        int Inicio;
        int Quantidade;
        QVariant Visiveis;
    };
    friend class TModeloOrdenavel;
    // Sorts the scripts within each block group (ties keep the order column's order); kept
    // across reloads.
    void Ordena();
    std::vector<TLinhaScript> FLinhas; // by block, then the sort column
    std::vector<TGrupo> FGrupos;
    TManutencaoArtefatos* FManutencao = nullptr;
    bool FReadOnly = true;
};

class TChangeLogsModel : public TModeloOrdenavel<TChangeLogsModel, QAbstractTableModel> {
    Q_OBJECT
public:
    enum TColuna { ColOrdem, ColTipo, ColChamado, ColDemanda, ColModulo, ColComentario, ColComentarioPt, QtdeColunas };

    explicit TChangeLogsModel(QObject* AParent = nullptr);
    void Carrega(TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao);
    void SetManutencao(TManutencaoArtefatos* AManutencao) { FManutencao = AManutencao; }
    void SetReadOnly(bool AReadOnly) { FReadOnly = AReadOnly; }
    const TLinhaChangeLog* Linha(const QModelIndex& AIndex) const;
    QModelIndex IndexDe(qint64 ARowId, int AColuna = ColOrdem) const;

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;

signals:
    void Erro(const QString& AMensagem);
    void Postado(qint64 ARowId, int AColuna, const TChangeLogEditavel& AAntes, const TChangeLogEditavel& ADepois);

private:
    friend class TModeloOrdenavel;
    // Sorts the entries (ties keep the order column's order); kept across reloads.
    void Ordena();
    std::vector<TLinhaChangeLog> FLinhas; // by the sort column
    TManutencaoArtefatos* FManutencao = nullptr;
    bool FReadOnly = true;
};

// The image shown for a change-log kind.
QIcon IconeTipoChangeLog(const QString& ATipo);
