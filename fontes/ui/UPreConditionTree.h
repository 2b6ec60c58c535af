#pragma once
// The precondition tree of the changeset editor: one node per operator or condition element,
// each carrying its payload (element, kind, view), with the element's local name and the
// summary of its view as visible columns. The payload is released together with its node.
#include "liquibase/UArtefatoChangeSetXML.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <memory>
#include <vector>

// The pictures of the tree and its menu: 0 to 10 the kinds' image indexes, 11 spare, 12
// "REMOVE...".
QIcon ImagemCondicional(int AIndex);
inline constexpr int C_QTDE_IMAGENS = 13;
inline constexpr int C_IMAGEM_REMOVER = 12;

class TPreConditionTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // "Nome", "Info" (italic) and the hidden column that holds the payload.
    enum TColuna { ColTexto, ColInfo, ColData, QtdeColunas };

    explicit TPreConditionTreeModel(QObject* AParent = nullptr);
    ~TPreConditionTreeModel() override;

    void Clear();
    // A new last child of AParent (a top-level node when AParent is invalid) for AData;
    // its Info is filled at once.
    QModelIndex CreateNode(const QModelIndex& AParent, const QString& AText, const TXMLNode& AData);
    // The payload of a node; null for an invalid index.
    TPreConditionDTO* Payload(const QModelIndex& AIndex) const;
    // The payload of a node; fails with "ERROR Data Content IS NULL" when there is none.
    TPreConditionDTO& DataOf(const QModelIndex& AIndex) const;
    // Info = the summary of the node's view (empty for an operator).
    void UpdateConditionInfoText(const QModelIndex& AIndex);

    QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override;
    QModelIndex parent(const QModelIndex& AChild) const override;
    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    bool removeRows(int ARow, int ACount, const QModelIndex& AParent = {}) override;

private:
    struct TNo {
        TNo* Pai = nullptr;
        QString Texto;
        QString Info;
        std::unique_ptr<TPreConditionDTO> Data;
        std::vector<std::unique_ptr<TNo>> Filhos;
        int Linha() const;
    };
    TNo* No(const QModelIndex& AIndex) const;
    QModelIndex IndexDe(TNo* ANo, int AColuna = ColTexto) const;
    TNo FRaiz;
};
