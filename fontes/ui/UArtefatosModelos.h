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

class TScriptsModel : public QAbstractItemModel {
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
    // Sorts the scripts within each block group (ties keep the order column's order); kept
    // across reloads.
    void sort(int AColumn, Qt::SortOrder AOrder = Qt::AscendingOrder) override;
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
    void Ordena();
    std::vector<TLinhaScript> FLinhas; // by block, then the sort column
    std::vector<TGrupo> FGrupos;
    TManutencaoArtefatos* FManutencao = nullptr;
    bool FReadOnly = true;
    int FColunaOrdem = ColOrdem;
    Qt::SortOrder FOrdem = Qt::AscendingOrder;
};

class TChangeLogsModel : public QAbstractTableModel {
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
    // Sorts the entries (ties keep the order column's order); kept across reloads.
    void sort(int AColumn, Qt::SortOrder AOrder = Qt::AscendingOrder) override;

signals:
    void Erro(const QString& AMensagem);
    void Postado(qint64 ARowId, int AColuna, const TChangeLogEditavel& AAntes, const TChangeLogEditavel& ADepois);

private:
    void Ordena();
    std::vector<TLinhaChangeLog> FLinhas; // by the sort column
    TManutencaoArtefatos* FManutencao = nullptr;
    bool FReadOnly = true;
    int FColunaOrdem = ColOrdem;
    Qt::SortOrder FOrdem = Qt::AscendingOrder;
};

// The image shown for a change-log kind.
QIcon IconeTipoChangeLog(const QString& ATipo);
