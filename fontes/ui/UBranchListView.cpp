/*
 * Lists a project version's branches in a modal picker and, once a branch and an output folder are
 * chosen, generates the version's Liquibase scripts into that folder. On a non-spontaneous show,
 * FormShow covers the window with the read-only log and runs the listing through Trabalha.
 * Trabalha runs a task off the window's thread, puts each progress line in the log, then runs the
 * finishing callback and emits WorkDone. A project not on Git skips the grid and goes straight to
 * the folder choice. Otherwise DisplayBranchs fills the model, and the button or a double-click
 * leads to EscolhePastaEGera and BaixaScriptsLiquibase, whose success fills FConcluida and
 * accepts.
 */
#include "ui/UBranchListView.h"

#include "catalogue/UCatalogo.h"
#include "frame/UConsole.h"
#include "liquibase/UGeradorLiquibase.h"
#include "ui/UDialogos.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Cells drawn in the lower half of a double-height row; the grid paints the preview above.
class TPreviewDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        // Doubling the height leaves the upper half of each row free for the preview line
        // TPreviewGrid paints; a 20-pixel hint becomes 40.
        const QSize tamanho = QStyledItemDelegate::sizeHint(AOption, AIndex);
        return {tamanho.width(), tamanho.height() * 2};
    }
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        // The background is drawn over the whole row with its text cleared, so the selection
        // highlight also covers the preview half without the cell text appearing twice.
        QStyleOptionViewItem fundo = AOption;
        initStyleOption(&fundo, AIndex);
        fundo.text.clear();
        const QWidget* widget = AOption.widget;
        QStyle* estilo = widget ? widget->style() : nullptr;
        if (estilo)
            estilo->drawPrimitive(QStyle::PE_PanelItemViewItem, &fundo, APainter, widget);
        QStyleOptionViewItem celula = AOption;
        // Only the lower half gets the cell's own text: a 40-pixel row starting at y=100 draws its
        // cell from y=120 to y=140.
        celula.rect.setTop(AOption.rect.top() + AOption.rect.height() / 2);
        QStyledItemDelegate::paint(APainter, celula, AIndex);
    }
};

} // namespace

TPreviewGrid::TPreviewGrid(int APreviewColumn, QWidget* AParent)
    : QTableView(AParent)
    , FPreviewColumn(APreviewColumn)
{
    setItemDelegate(new TPreviewDelegate(this));
}

void TPreviewGrid::paintEvent(QPaintEvent* AEvent)
{
    // The table paints first, so the preview text lands on top of the backgrounds the delegate
    // drew.
    QTableView::paintEvent(AEvent);
    if (!model())
        return;
    QPainter painter(viewport());
    QFont fonte = font();
    fonte.setBold(true);
    painter.setFont(fonte);
    const QModelIndex selecionado = currentIndex();
    // rowAt(0) is the first row at the top of the viewport, or -1 when there is none, which ends
    // the loop at once.
    for (int linha = rowAt(0); linha >= 0 && linha < model()->rowCount(); ++linha) {
        const int topo = rowViewportPosition(linha);
        // Rows starting below the viewport's bottom edge are not painted, since none after them
        // can be visible either.
        if (topo > viewport()->height())
            break;
        // The preview takes the upper half of the row, inset 4 pixels on each side; the hidden
        // preview column is still readable through the model.
        const QRect area(4, topo, viewport()->width() - 8, rowHeight(linha) / 2);
        const bool atual = selecionado.isValid() && selecionado.row() == linha;
        // The current row's preview uses the highlighted-text colour so that it stays readable on
        // the selection background.
        painter.setPen(palette().color(atual ? QPalette::HighlightedText : QPalette::Link));
        painter.drawText(
            area, Qt::AlignLeft | Qt::AlignVCenter, model()->index(linha, FPreviewColumn).data().toString());
    }
}

// ---------------------------------------------------------------------------------------

QString& TFBranchListView::LGlobalCacheFileDirName()
{
    // A function-local static keeps the last folder for the whole process, across every instance
    // of the dialog.
    static QString pasta;
    return pasta;
}

TFBranchListView::TFBranchListView(
    TCatalogueSession& ASession, const QString& ACIDPROJ, const QString& ACIDVERS, QWidget* AOwner)
    : QDialog(AOwner)
    , FSession(ASession)
    , FCIDPROJ(ACIDPROJ)
    , FCIDVERS(ACIDVERS)
    , cxGrid1(new TPreviewGrid(ColName, this))
    , FBranches(new QStandardItemModel(0, QtdeColunas, this))
    , FBtnSelecionar(new QPushButton(QStringLiteral("Selecionar Branch e Gerar Script"), this))
    , btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
    , cxMemoLoading(new QPlainTextEdit(this))
    , FTrabalho(new TTrabalho(this))
{
    setObjectName(QStringLiteral("FBranchListView"));
    setWindowTitle(QStringLiteral("Branchs Disponibles en el Git"));
    resize(603, 277);

    FBranches->setHorizontalHeaderLabels({QStringLiteral("Branch Name"), QStringLiteral("Branch / Message"),
        QStringLiteral("Date"), QStringLiteral("Hash")});
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(FBranches);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cxGrid1->setWordWrap(false);
    // The name is the preview line of each row; the hash is carried, not shown.
    cxGrid1->setColumnHidden(ColName, true);
    cxGrid1->setColumnHidden(ColHash, true);
    // A double-click goes through the same checks as the button, including the refusal while a
    // worker runs.
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, &TFBranchListView::btnSelecionarClick);

    FBtnSelecionar->setObjectName(QStringLiteral("btnSelecionar"));
    // Stays disabled until a listing with at least one branch arrives.
    FBtnSelecionar->setEnabled(false);
    FBtnSelecionar->setAutoDefault(false);
    connect(FBtnSelecionar, &QPushButton::clicked, this, &TFBranchListView::btnSelecionarClick);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &TFBranchListView::reject);

    cxMemoLoading->setObjectName(QStringLiteral("cxMemoLoading"));
    cxMemoLoading->setReadOnly(true);
    cxMemoLoading->setLineWrapMode(QPlainTextEdit::NoWrap);
    cxMemoLoading->setPlainText(QStringLiteral("carregando..."));
    // The log is kept out of the layout; ShowConsoleReader and resizeEvent place it over the whole
    // dialog.
    cxMemoLoading->hide();

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(FBtnSelecionar);
    botoes->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(botoes);
}

TFBranchListView::~TFBranchListView() = default;

std::optional<TGeracaoConcluida> TFBranchListView::ShowFormAndGetABranch(
    QWidget* AOwner, TCatalogueSession& ASession, const QString& ACIDPROJ, const QString& ACIDVERS)
{
    TFBranchListView form(ASession, ACIDPROJ, ACIDVERS, AOwner);
    // The return value is not used: the result is whatever FConcluida holds, and only a successful
    // generation sets it, so Cancel or a failure gives an empty optional.
    UDialogos::Executa(form);
    return form.Concluida();
}

void TFBranchListView::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // Spontaneous show events come from the window system, such as un-minimising, so they do not
    // start the listing again.
    if (!AEvent->spontaneous())
        FormShow();
}

void TFBranchListView::resizeEvent(QResizeEvent* AEvent)
{
    QDialog::resizeEvent(AEvent);
    // Keeps the overlaid log covering the whole dialog as it is resized.
    cxMemoLoading->setGeometry(rect());
}

void TFBranchListView::reject()
{
    // Cancel, Escape and the title bar are all ignored while a worker runs, because its callbacks
    // use this dialog.
    if (FTrabalho->Rodando())
        return;
    HideConsoleReader();
    QDialog::reject();
}

void TFBranchListView::ShowConsoleReader()
{
    cxMemoLoading->setGeometry(rect());
    // A log still on show goes on: what led here stays readable.
    if (cxMemoLoading->isHidden())
        cxMemoLoading->setPlainText(QStringLiteral("carregando..."));
    cxMemoLoading->show();
    // Raising puts the log above the grid and the buttons, since it is not in the layout that
    // places them.
    cxMemoLoading->raise();
}

void TFBranchListView::HideConsoleReader()
{
    cxMemoLoading->hide();
}

void TFBranchListView::AppendLog(const QString& ALine)
{
    cxMemoLoading->appendPlainText(ALine);
}

void TFBranchListView::Trabalha(TTrabalho::TTarefa AWork, TTrabalho::TFim AFim)
{
    // Every piece of progress becomes a line of its own in the log.
    FTrabalho->Inicia(
        FSession, std::move(AWork), [this](const QString& S, bool) { AppendLog(S); },
        [this, AFim = std::move(AFim)](std::exception_ptr AErro) {
            AFim(AErro);
            // WorkDone is emitted only after AFim has handled the result, so a listener already
            // sees the grid, the log or FConcluida updated.
            emit WorkDone();
        });
}

void TFBranchListView::FormShow()
{
    ShowConsoleReader();
    // Shared pointers let the worker write results that the finishing callback, run later on the
    // window's thread, then reads.
    auto lista = std::make_shared<TBitbucketBranchList>();
    auto semGit = std::make_shared<bool>(false);
    Trabalha(
        [lista, semGit, projeto = FCIDPROJ, versao = FCIDVERS](TCatalogueSession& ASession) {
            const TProjectRepositoryConfig config = TArtefatosRepositoryFactory::BuscaConfig(ASession, projeto, versao);
            // A non-Git config that names a location means there are no branches to list; an empty
            // REPO_INFO still goes to the Git listing.
            if (!config.isGIT && !config.REPO_INFO.trimmed().isEmpty()) {
                *semGit = true;
                WriteConsole(QStringLiteral("O projeto não usa Git (Subversion ou pasta local): não há branches; "
                                            "o script Liquibase é gerado da localização do projeto."),
                    true);
                return;
            }
            *lista = TGeradorLiquibase::GetBranchesList(ASession, projeto, versao);
        },
        [this, lista, semGit](std::exception_ptr AErro) {
            if (AErro) {
                // The log stays on top with what was written so far: there is nothing to pick.
                AppendLog(MensagemDoErro(AErro));
                return;
            }
            if (*semGit) {
                // Cleared so that no branch name left from an earlier pick is passed to the
                // generator.
                FSelectedRepo.Clear();
                EscolhePastaEGera();
                return;
            }
            DisplayBranchs(*lista);
        });
}

void TFBranchListView::DisplayBranchs(const TBitbucketBranchList& AList)
{
    HideConsoleReader();
    FBtnSelecionar->setEnabled(!AList.empty());
    // Clearing first makes a repeated listing replace the rows rather than add to them.
    FBranches->removeRows(0, FBranches->rowCount());
    for (const std::unique_ptr<TBitbucketBranchInfoObj>& branch : AList) {
        // A list of QtdeColunas null pointers is filled by column index, so the order of
        // assignment below does not matter.
        QList<QStandardItem*> linha(QtdeColunas);
        linha[ColName] = new QStandardItem(branch->name);
        linha[ColHash] = new QStandardItem(branch->target_hash);
        linha[ColDate] = new QStandardItem(branch->target_date);
        linha[ColMessage] = new QStandardItem(branch->target_message.trimmed());
        FBranches->appendRow(linha);
    }
    if (FBranches->rowCount() > 0)
        cxGrid1->setCurrentIndex(FBranches->index(0, ColMessage));
}

void TFBranchListView::btnSelecionarClick()
{
    if (FTrabalho->Rodando())
        return;
    const QModelIndex focado = cxGrid1->currentIndex();
    if (!focado.isValid())
        return;
    // The branch name comes from the hidden ColName column of the focused row, whichever visible
    // cell has focus.
    FSelectedRepo.BranchName = FBranches->index(focado.row(), ColName).data().toString();
    EscolhePastaEGera();
}

void TFBranchListView::EscolhePastaEGera()
{
    QString pasta = UDialogos::EscolhePasta(this, QStringLiteral("Pasta de destino"), LGlobalCacheFileDirName());
    // An empty result means the chooser was cancelled: nothing is remembered and the picker stays
    // open.
    if (pasta.isEmpty())
        return;
    // The folder is remembered in its native form, before it is normalised for the generator.
    LGlobalCacheFileDirName() = pasta;
    // Normalised to forward slashes with a trailing one, so C:\out becomes C:/out/.
    pasta = QDir::fromNativeSeparators(pasta);
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    BaixaScriptsLiquibase(pasta);
}

void TFBranchListView::BaixaScriptsLiquibase(const QString& ADestfolder)
{
    // File times may be kept to the second only.
    const QDateTime inicio = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    // If the log is still on show, such as after a failed earlier attempt, its text is kept and
    // the new lines follow it.
    ShowConsoleReader();
    Trabalha(
        [projeto = FCIDPROJ, versao = FCIDVERS, ADestfolder, repo = FSelectedRepo](TCatalogueSession& ASession) {
            TGeradorLiquibase::GeraScriptLiquibase(ASession, projeto, versao, ADestfolder, repo);
        },
        [this, ADestfolder, inicio](std::exception_ptr AErro) {
            if (AErro) {
                // Not done: the folder is not opened and the log stays with the failure.
                const QString erro = MensagemDoErro(AErro);
                // An empty message counts as a cancellation: it gets a log line only, with no
                // error box.
                if (erro.isEmpty()) {
                    AppendLog(QStringLiteral("Geração cancelada."));
                    return;
                }
                AppendLog(erro);
                UDialogos::MostraErro(this, erro);
                return;
            }
            // PastaAberta records whether opening the folder in the file manager succeeded; a
            // failure there does not undo the generation.
            FConcluida = TGeracaoConcluida {ADestfolder, inicio, UDialogos::AbrePasta(ADestfolder)};
            HideConsoleReader();
            // Accepting ends the modal run, and ShowFormAndGetABranch then returns this
            // FConcluida.
            accept();
        });
}
