#pragma once
// The window "Verificar Versão": the findings of a version's check, sortable by any column;
// a double click (or Enter) on a finding opens its script.
#include "liquibase/UVerificaVersao.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>

class QLabel;
class QSortFilterProxyModel;
class QTableView;

class TAchadosModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The role the proxy sorts by: block and order as numbers, the other columns as text.
    static constexpr int OrdenacaoRole = Qt::UserRole + 1;

    explicit TAchadosModel(QObject* AParent = nullptr);
    void SetAchados(QList<TAchado> AAchados);
    const TAchado& Achado(int ALinha) const { return FAchados[ALinha]; }

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

private:
    QList<TAchado> FAchados;
};

class TFVerificaVersao : public QDialog {
    Q_OBJECT
public:
    // Runs the check of the version (AVerifica) at once and again on "Verificar de novo";
    // AAbreScript opens the script of a finding. A check that fails shows its error and
    // leaves the last findings in place.
    TFVerificaVersao(const QString& AIdProjeto, const QString& AIdVersao, std::function<QList<TAchado>()> AVerifica,
        std::function<void(const TAchado&)> AAbreScript, QWidget* AParent = nullptr);

    const QString& IdProjeto() const { return FIdProjeto; }
    const QString& IdVersao() const { return FIdVersao; }
    // Runs the check and shows its findings.
    void Verifica();
    // Opens the script of the finding on the grid's row ALinha (as sorted).
    void AbreLinha(int ALinha);

    QTableView* Grid() const { return FGrid; }
    TAchadosModel* Modelo() const { return FModelo; }
    QSortFilterProxyModel* Ordenado() const { return FOrdenado; }
    // The line over the grid: how many findings, or that the version is clean.
    QLabel* Resumo() const { return FResumo; }

private:
    QString FIdProjeto;
    QString FIdVersao;
    std::function<QList<TAchado>()> FVerifica;
    std::function<void(const TAchado&)> FAbreScript;
    TAchadosModel* FModelo;
    QSortFilterProxyModel* FOrdenado;
    QTableView* FGrid;
    QLabel* FResumo;
};
