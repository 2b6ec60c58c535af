#pragma once
// The branch picker: lists the branches of the project's Bitbucket repository, lets the user
// pick one and a folder, and writes the version's Liquibase changelog from that branch into
// the folder, showing the generator's log lines as they come.
//
// Threads: the listing and the generation run off the window's thread (ui/UTrabalho.h); their
// log lines and questions come to the window's thread, and the window refuses to close while
// one runs.
#include "repositories/UArtefatosRepository.h"
#include "repositories/UArtefatosRepositoryGIT.h"
#include "ui/UTrabalho.h"

#include <QDateTime>
#include <QDialog>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class TCatalogueSession;

// A grid whose every row shows, above its cells, a preview line with the text of one column.
class TPreviewGrid : public QTableView {
    Q_OBJECT
public:
    explicit TPreviewGrid(int APreviewColumn, QWidget* AParent = nullptr);

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    int FPreviewColumn;
};

// A generation that ended well: its output folder, when it started, and whether the file
// manager opened the folder.
struct TGeracaoConcluida {
    QString Pasta;
    QDateTime Inicio;
    bool PastaAberta = false;
};

class TFBranchListView : public QDialog {
    Q_OBJECT
public:
    enum TColuna { ColName, ColMessage, ColDate, ColHash, QtdeColunas };

    TFBranchListView(
        TCatalogueSession& ASession, const QString& ACIDPROJ, const QString& ACIDVERS, QWidget* AOwner = nullptr);
    ~TFBranchListView() override;

    // Shows the picker modally for the version; the generation happens inside it. What it
    // wrote, or nothing when the picker closed without a generation.
    static std::optional<TGeracaoConcluida> ShowFormAndGetABranch(
        QWidget* AOwner, TCatalogueSession& ASession, const QString& ACIDPROJ, const QString& ACIDVERS);
    const std::optional<TGeracaoConcluida>& Concluida() const { return FConcluida; }
    // The output folder chosen last in this process (empty at start).
    static QString& LGlobalCacheFileDirName();

    bool InWorkingMode() const { return FTrabalho->Rodando(); }
    const TProjectRepositoryVariables& SelectedRepo() const { return FSelectedRepo; }
    QTableView* Grid() const { return cxGrid1; }
    QStandardItemModel* Branches() const { return FBranches; }
    QPlainTextEdit* Log() const { return cxMemoLoading; }
    QPushButton* btnSelecionar() const { return FBtnSelecionar; }

    // Takes the focused row's branch, asks for the folder and generates into it.
    void btnSelecionarClick();
    // Refused while a worker runs.
    void reject() override;

signals:
    // A worker ended (listing or generation), its result handled.
    void WorkDone();

protected:
    void showEvent(QShowEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void FormShow();
    void ShowConsoleReader();
    void HideConsoleReader();
    void AppendLog(const QString& ALine);
    void DisplayBranchs(const TBitbucketBranchList& AList);
    // Asks for the output folder (starting at the last one) and generates; nothing on cancel.
    void EscolhePastaEGera();
    void BaixaScriptsLiquibase(const QString& ADestfolder);
    // Runs AWork off this thread with its log lines in the log, then AFim on this thread.
    void Trabalha(TTrabalho::TTarefa AWork, TTrabalho::TFim AFim);

    TCatalogueSession& FSession;
    QString FCIDPROJ;
    QString FCIDVERS;
    TProjectRepositoryVariables FSelectedRepo;
    std::optional<TGeracaoConcluida> FConcluida;

    TPreviewGrid* cxGrid1;
    QStandardItemModel* FBranches;
    QPushButton* FBtnSelecionar;
    QPushButton* btnCancel;
    QPlainTextEdit* cxMemoLoading;
    TTrabalho* FTrabalho;
};
