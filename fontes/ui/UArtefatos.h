#pragma once
// The artifacts window of one project version: its active scripts (grouped by block) and
// change-log entries in editable grids, and the operations that insert, order and delete
// them. An MDI child of the main window, reached through IMain.
#include "catalogue/UManutencao.h"

#include <QPersistentModelIndex>
#include <QWidget>
#include <functional>

class IMain;
class QAction;
class QTabWidget;
class QTimer;
class QToolBar;
class TCatalogueSession;
class TChangeLogsModel;
class TGradeArtefatos;
class TScriptsModel;

class TFArtefatos : public QWidget {
    Q_OBJECT
public:
    // Reads the version's scripts and entries, registers with the main window and restores
    // the grid layouts; the caller places the window in its MDI area.
    TFArtefatos(
        IMain& AMain, TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao, bool AReadOnly);

    const QString& IdProjeto() const { return FIdProjeto; }
    const QString& IdVersao() const { return FIdVersao; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue);

    void PosicionaTabScripts();
    void PosicionaTabCL();
    // Re-reads both lists, keeping the current rows and cells where they still exist.
    void Atualiza();
    // Someone else changed the version's artifacts: both lists are read again as soon as the
    // user is not in the middle of something (a cell being edited, a question open).
    void AvisoAlteracao();
    // Re-reads the lists and makes the active script of the block and order (the change-log
    // entry of the order) current, on its tab; false when the version has none.
    bool MostraScript(int ABloco, int AOrdem);
    bool MostraChangeLog(int AOrdem);

    virtual void IncluiScript(TTipoScript ATipo, TBloco ABloco, const QString& AScript, int AAtividade, int ADemanda);
    // Reached from the main window's "Incluir Script Extendido"; performs no action.
    virtual void IncluiScriptEx(TTipoScript ATipo, TBloco ABloco, const QString& AScript, int AAtividade, int ADemanda);
    virtual void IncluiChangeLog(TTipoChangeLog ATipo, const QString& AComentario, int AAtividade, int ADemanda);
    int BuscaMaxOrdem(const QString& AIdProjeto, const QString& AIdVersao, int ABloco) const;
    int BuscaMaxOrdemCL(const QString& AIdProjeto, const QString& AIdVersao) const;
    // Swaps the current script (entry) with its next (+1) or previous (-1) neighbour, as the
    // list shows them; when the catalogue no longer has them there, the list is read again
    // and nothing moves.
    void OrdenaScript(int AFator);
    void OrdenaCL(int AFator);
    // Delete the current script (entry) after a confirmation that names it; the row that
    // takes its place (or the one before it, at the end of a group) becomes current. A group
    // row deletes nothing; a row someone else changed or deleted since is not deleted.
    void ExcluiScript();
    void ExcluiCL();
    // Opens the changeset editor on the current script (read-only with the window) and
    // re-reads the row when it was saved; nothing without a current script.
    void ShowChangeSet();
    // Whether the scripts grid's current row is a block group row.
    bool ScriptAtualEhGrupo() const;
    // Undoes the last posted cell edit of the window (one level): the catalogue row gets its
    // previous values back, unless it has been changed or deleted since (then a warning).
    void Desfaz();
    bool PodeDesfazer() const;

    TGradeArtefatos* GridScripts() const { return gridScripts; }
    TGradeArtefatos* GridChangeLogs() const { return gridChangeLogs; }
    TScriptsModel* Scripts() const { return FScripts; }
    TChangeLogsModel* ChangeLogs() const { return FChangeLogs; }
    QTabWidget* Abas() const { return FAbas; }

signals:
    // The current row of a grid changed (what the main window enables depends on it).
    void LinhaAtualAlterada();

protected:
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void MostraErro(const QString& AMensagem);
    // A post that failed: the message, then the cell's editor again with what was typed.
    void ErroAoGravar(
        TGradeArtefatos* AGrade, const QPersistentModelIndex& AIndex, const QVariant& AValor, const QString& AMensagem);
    // A post that found its row changed or gone: the row read again, and the user's choice.
    void ConflitoScript(const TIdentidade& ALinha, int AColuna, const QVariant& AValor);
    void ConflitoCL(const TIdentidade& ALinha, int AColuna, const QVariant& AValor);
    void PostadoScript(
        const TIdentidade& ALinha, int AColuna, const TScriptEditavel& AAntes, const TScriptEditavel& ADepois);
    void PostadoCL(
        const TIdentidade& ALinha, int AColuna, const TChangeLogEditavel& AAntes, const TChangeLogEditavel& ADepois);
    void RecarregaPendente();
    QWidget* CriaAba(TGradeArtefatos* AGrade, QToolBar*& ANavegador, const std::function<void()>& AExclui,
        const std::function<void()>& AAtualiza);
    void AtualizaScripts(qint64 ARowId = 0);
    void AtualizaChangeLogs(qint64 ARowId = 0);
    void RestauraLayouts();
    void SalvaLayouts() const;
    // The RowId of the row to make current once the current one is deleted; 0 for none.
    qint64 SucessorScript() const;
    qint64 SucessorCL() const;
    void GuardaDesfazer(std::function<bool()> ARestaura);
    void HabilitaExcluir();

    IMain& FMain;
    TCatalogueSession& FSession;
    QString FIdProjeto;
    QString FIdVersao;
    bool FReadOnly = false;
    TManutencaoArtefatos FManutencao;
    QTabWidget* FAbas;
    TGradeArtefatos* gridScripts;
    TGradeArtefatos* gridChangeLogs;
    TScriptsModel* FScripts;
    TChangeLogsModel* FChangeLogs;
    QToolBar* FNavegadorScripts = nullptr;
    QToolBar* FNavegadorCL = nullptr;
    QAction* FDesfazer = nullptr;
    // Restores the row of the last posted edit; false when it changed since. Empty: nothing to undo.
    std::function<bool()> FRestaura;
    // Someone else's change waits to be shown.
    bool FRecarregar = false;
    QTimer* FRecarga;
};
