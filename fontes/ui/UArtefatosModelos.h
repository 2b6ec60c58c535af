#pragma once
// The grids of the artifacts window: the version's active scripts grouped by block (a tree:
// block group rows with their count, scripts below in order) and its active change-log
// entries in order. Cells post their change to the catalogue at once. What a grid shows of
// them (filtered, sorted) is its TFiltroArtefatos'.
#include "catalogue/UArtefatosLinhas.h"
#include "catalogue/UManutencao.h"

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QVariant>
#include <optional>
#include <vector>

class TCatalogueSession;

// The kind of editor a cell asks for (role TRoles::Editor).
// ChangeSet: the text stays read-only; an ellipsis button on the focused row opens the
// changeset editor.
enum class TEditor { Padrao, MemoScript, MemoComentario, TipoChangeLog, Modulo, ChangeSet };

namespace TRoles {
inline constexpr int Editor = Qt::UserRole + 1;
inline constexpr int RowId = Qt::UserRole + 2;
// The value a cell sorts by (a null one first).
inline constexpr int Ordenacao = Qt::UserRole + 3;
// On a block group row: its block; invalid on any other row.
inline constexpr int Bloco = Qt::UserRole + 4;
} // namespace TRoles

// The label of a block in the grids, and of a change-log kind ("N", "M", anything else).
QString RotuloBloco(int ABloco);
QString RotuloTipoChangeLog(const QString& ATipo);
// The caption of a block group row: its count, or how many of them show out of it.
QString RotuloGrupo(int ABloco, int ATotal, std::optional<int> AMostrados = std::nullopt);
// The ERP modules offered for an entry, in the order shown.
const QStringList& ListaModulos();

// Posting a cell: the row of the grid is written with the cell's new value, on the condition
// that the catalogue row still holds what the grid shows of what is written. On success the
// row is read again (others' changes to other cells show); a changed or deleted row, or a
// failure, is signalled for the window to settle, and the cell keeps the value it showed.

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
    const std::vector<TLinhaScript>& Linhas() const { return FLinhas; }
    // Puts the row as read again from the catalogue in place of the one of the same key.
    void AtualizaLinha(const TLinhaScript& ALinha);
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

    // The row's values with the cell of AColuna set to AValor.
    static TScriptEditavel ComCelula(const TLinhaScript& ALinha, int AColuna, const QVariant& AValor);

signals:
    // A posted change the catalogue refused (AValor the value typed); the cell keeps its
    // stored value.
    void Erro(const QModelIndex& AIndex, const QVariant& AValor, const QString& AMensagem);
    // A posted change that found its row changed (or deleted) by someone else: nothing was
    // written.
    void Conflito(const TIdentidade& ALinha, int AColuna, const QVariant& AValor);
    // A change of the cell in AColuna posted to the catalogue: the row's values before and after.
    void Postado(const TIdentidade& ALinha, int AColuna, const TScriptEditavel& AAntes, const TScriptEditavel& ADepois);

private:
    struct TGrupo {
        int Bloco;
        int Inicio;
        int Quantidade;
    };
    // The value the script's cell in AColuna sorts by.
    static QVariant ChaveOrdem(const TLinhaScript& ALinha, int AColuna);
    std::vector<TLinhaScript> FLinhas; // by block, then order
    std::vector<TGrupo> FGrupos;
    TManutencaoArtefatos* FManutencao = nullptr;
    bool FReadOnly = true;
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
    const std::vector<TLinhaChangeLog>& Linhas() const { return FLinhas; }
    void AtualizaLinha(const TLinhaChangeLog& ALinha);
    QModelIndex IndexDe(qint64 ARowId, int AColuna = ColOrdem) const;
    static TChangeLogEditavel ComCelula(const TLinhaChangeLog& ALinha, int AColuna, const QVariant& AValor);

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;

signals:
    void Erro(const QModelIndex& AIndex, const QVariant& AValor, const QString& AMensagem);
    void Conflito(const TIdentidade& ALinha, int AColuna, const QVariant& AValor);
    void Postado(
        const TIdentidade& ALinha, int AColuna, const TChangeLogEditavel& AAntes, const TChangeLogEditavel& ADepois);

private:
    static QVariant ChaveOrdem(const TLinhaChangeLog& ALinha, int AColuna);
    std::vector<TLinhaChangeLog> FLinhas; // by order
    TManutencaoArtefatos* FManutencao = nullptr;
    bool FReadOnly = true;
};

// The image shown for a change-log kind.
QIcon IconeTipoChangeLog(const QString& ATipo);
