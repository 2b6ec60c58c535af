/*
 * Lists the occurrences found by a catalogue SQL search in a dialog. SearchSQL collects every
 * occurrence the search reports into a list, and only when the search succeeds hands that list to
 * a TFormOcorrencias, which moves it into a TOcorrenciasModel. The model serves a flat table of
 * one row per occurrence, where the grid shows only the first line of each command while the edit
 * role keeps the whole text. Double-clicking a command cell shows that whole text in a read-only
 * popup over the cell, and a label over the grid's viewport stands in for an empty list.
 */
#include "ui/UOcorrencias.h"

#include "ui/UDialogos.h"
#include "ui/UPopup.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

TOcorrenciasModel::TOcorrenciasModel(QList<TOcorrencia> AOcorrencias, QObject* AParent)
    : QAbstractTableModel(AParent)
    , FOcorrencias(std::move(AOcorrencias))
{
}

int TOcorrenciasModel::rowCount(const QModelIndex& AParent) const
{
    // Only the invisible root has rows; no index has children, so the model stays a flat table.
    return AParent.isValid() ? 0 : int(FOcorrencias.size());
}

int TOcorrenciasModel::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : ColTotal;
}

QVariant TOcorrenciasModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid() || (ARole != Qt::DisplayRole && ARole != Qt::EditRole))
        return {};
    const TOcorrencia& linha = FOcorrencias[AIndex.row()];
    switch (AIndex.column()) {
    case ColVersao: return linha.Versao;
    case ColProjeto: return linha.Projeto;
    case ColBloco: return linha.Bloco;
    case ColTipo: return linha.Tipo;
    case ColUsuario: return linha.Usuario;
    case ColChamado: return linha.Chamado;
    case ColDemanda: return linha.Demanda;
    // For a command "drop table A\r\ncreate table A", the display role gives "drop table A":
    // section keeps the text before the first \n, and remove drops the \r that Windows line ends
    // leave behind. The edit role returns the full text.
    case ColComando: return ARole == Qt::EditRole ? linha.Comando : linha.Comando.section(u'\n', 0, 0).remove(u'\r');
    default: return {};
    }
}

QVariant TOcorrenciasModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    // The titles are indexed by the column number, so their order must follow the Col constants of
    // the model.
    static const char* const titulos[]
        = {"Versão", "Projeto", "Bloco", "Tipo", "Usuário", "Chamado", "Demanda", "Comando"};
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection >= ColTotal)
        return {};
    return QString::fromUtf8(titulos[ASection]);
}

// ---------------------------------------------------------------------------------------

TFormOcorrencias::TFormOcorrencias(QList<TOcorrencia> AOcorrencias, QWidget* AParent)
    : QDialog(AParent)
    , FModelo(new TOcorrenciasModel(std::move(AOcorrencias), this))
    , FGrid(new QTableView(this))
    , FVazio(new QLabel(QStringLiteral("<Nenhuma ocorrência>"), FGrid->viewport()))
    , FPopup(new QWidget(this, Qt::Popup))
    , FMemo(new QPlainTextEdit(FPopup))
{
    setWindowTitle(QStringLiteral("Ocorrências"));
    setObjectName(QStringLiteral("FormOcorrencias"));
    FGrid->setObjectName(QStringLiteral("cxGrid1"));
    FGrid->setModel(FModelo);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->setStretchLastSection(true);
    FGrid->setWordWrap(false);
    FVazio->setObjectName(QStringLiteral("semOcorrencias"));
    FVazio->setAlignment(Qt::AlignCenter);
    // Visibility is decided once, from the list given to the constructor.
    FVazio->setVisible(FModelo->rowCount() == 0);
    FVazio->setTextFormat(Qt::PlainText);
    // The viewport gets its size after the window's own resize: follow the viewport.
    FGrid->viewport()->installEventFilter(this);

    FMemo->setObjectName(QStringLiteral("memoComando"));
    FMemo->setReadOnly(true);
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layoutPopup = new QVBoxLayout(FPopup);
    layoutPopup->setContentsMargins(1, 1, 1, 1);
    layoutPopup->addWidget(FMemo);
    FPopup->resize(500, 350);
    connect(FGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& AIndex) {
        if (AIndex.column() == TOcorrenciasModel::ColComando)
            MostraComando(AIndex.row());
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FGrid);
    resize(900, 450);
    FGrid->setColumnWidth(TOcorrenciasModel::ColTipo, 150);
    FGrid->setColumnWidth(TOcorrenciasModel::ColBloco, 150);
    if (AParent) {
        const QWidget* principal = AParent->window();
        // Centres the dialog on the parent's top-level window, with both centres taken in global
        // coordinates.
        move(principal->mapToGlobal(principal->rect().center()) - rect().center());
    }
}

bool TFormOcorrencias::eventFilter(QObject* AObjeto, QEvent* AEvento)
{
    // Keeps the empty-list label covering the whole viewport at every size.
    if (AObjeto == FGrid->viewport() && AEvento->type() == QEvent::Resize)
        FVazio->setGeometry(FGrid->viewport()->rect());
    return QDialog::eventFilter(AObjeto, AEvento);
}

void TFormOcorrencias::MostraComando(int ALinha)
{
    // The edit role is read here because the display role holds only the first line.
    FMemo->setPlainText(FModelo->index(ALinha, TOcorrenciasModel::ColComando).data(Qt::EditRole).toString());
    const QRect celula = FGrid->visualRect(FModelo->index(ALinha, TOcorrenciasModel::ColComando));
    // The cell's rectangle is in viewport coordinates, so it is mapped to global ones before it
    // anchors the popup.
    MostraPopup(FPopup, QRect(FGrid->viewport()->mapToGlobal(celula.topLeft()), celula.size()));
}

void TFormOcorrencias::SearchSQL(TCatalogueSession& ASession, const QString& ASQL, int ATipo, QWidget* AMain)
{
    QList<TOcorrencia> ocorrencias;
    // When the search fails, nothing is shown and the collected occurrences are dropped.
    if (!::SearchSQL(ASession, ASQL, ATipo, [&](const TOcorrencia& AOcorrencia) { ocorrencias << AOcorrencia; }))
        return;
    TFormOcorrencias janela(std::move(ocorrencias), AMain);
    UDialogos::Executa(janela);
}
