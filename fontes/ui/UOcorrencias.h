#pragma once
// The window "Ocorrências": the matches of the occurrence search, newest first, for reading.
#include "catalogue/UOcorrencias.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTableView;
class TCatalogueSession;

class TOcorrenciasModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColuna { ColVersao, ColProjeto, ColBloco, ColTipo, ColUsuario, ColChamado, ColDemanda, ColComando, ColTotal };
    explicit TOcorrenciasModel(QList<TOcorrencia> AOcorrencias, QObject* AParent = nullptr);

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    // The grid shows the first line of a command; Qt::EditRole gives it whole.
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

private:
    QList<TOcorrencia> FOcorrencias;
};

class TFormOcorrencias : public QDialog {
    Q_OBJECT
public:
    TFormOcorrencias(QList<TOcorrencia> AOcorrencias, QWidget* AParent = nullptr);

    // Searches ASQL with option ATipo (1 "Contém", 2 "Começa", 3 "Termina") and shows the
    // matches modally; nothing happens when ASQL holds only blanks.
    static void SearchSQL(TCatalogueSession& ASession, const QString& ASQL, int ATipo, QWidget* AMain);

    QTableView* Grid() const { return FGrid; }
    TOcorrenciasModel* Modelo() const { return FModelo; }
    // The text shown over an empty grid.
    QLabel* Vazio() const { return FVazio; }
    // Shows the whole command of a row in the pop-up memo.
    void MostraComando(int ALinha);
    QPlainTextEdit* Memo() const { return FMemo; }

    // The pop-up of the whole command, while it is open.
    QWidget* Popup() const { return FPopup; }

protected:
    bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;

private:
    TOcorrenciasModel* FModelo;
    QTableView* FGrid;
    QLabel* FVazio;
    QWidget* FPopup;
    QPlainTextEdit* FMemo;
};
