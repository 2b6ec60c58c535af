#pragma once
// The main window of window mode: owner of the catalogue session, the project and version
// selectors, the ribbon of commands and the MDI area of the artifacts windows.
#include "catalogue/UAvisos.h"
#include "catalogue/UCatalogo.h"
#include "frame/UErros.h"
#include "ui/UIMain.h"
#include "ui/UTrabalho.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPlainTextEdit;
class QSpinBox;
class QMenu;
class QTabWidget;
class QTimer;
class QToolButton;
class TFArtefatos;
class TKeyTips;
class TLookupCombo;
class TPainelTeclado;
class TRibbonCompacto;
struct TAchado;

// The message that ends a failed window-mode logon: where to check the stored alias,
// followed by the catalogue's own message.
QString Alert(const EBrimlowError& E);
// The creator name recorded from a computer name: at most its first 15 characters, or
// "<<ERROR>>" when the name could not be read (empty).
QString NomeEstacao(const QString& AComputador);

class TFMain : public QMainWindow, public IMain {
    Q_OBJECT
public:
    // Reads the per-user settings and logs on: the settings file (or the built-in logon)
    // first, then the stored alias. Raises ECatalogueError with the text of Alert when
    // neither connects.
    explicit TFMain(QWidget* AParent = nullptr);
    ~TFMain() override;

    // The start-up before the window appears; false (the program then ends with status 2)
    // when the session is not connected.
    bool FormShow();

    QWidget* GetMain() override;
    QString GetUsuario() override;
    QDateTime GetDataBanco() override;
    void RemovaArtefato(TFArtefatos* AArtefato) override;
    void AdicionaArtefato(TFArtefatos* AArtefato) override;

    TFArtefatos* FormAtivo() const;
    void SetFormAtivo(TFArtefatos* AValue);
    const QList<TFArtefatos*>& ListArtefatos() const { return FListArtefatos; }
    // The open window of the project and version, compared without regard to case.
    TFArtefatos* BuscaArtefato(const QString& AIdProjeto, const QString& AIdVersao) const;
    TCatalogueSession& OSScript() { return FOSScript; }
    QMdiArea* MdiArea() const { return FMdiArea; }
    TKeyTips* KeyTips() const { return FKeyTips; }
    TRibbonCompacto* RibbonCompacto() const { return FRibbonCompacto; }
    // Whether a generation runs (off the window's thread).
    bool Gerando() const { return FTrabalho->Rodando(); }
    // What watches the catalogue for the other clients' changes (after FormShow).
    TVigiaAlteracoes* Vigia() const { return FVigia.get(); }

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    // Before each action of the user (a click, a key that acts, the application coming to
    // the front) the others' changes are looked for.
    bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;

private:
    void FormCreate();
    void CriaRibbon();
    QWidget* CriaAbaGeral();
    QWidget* CriaAbaScripts();
    QWidget* CriaAbaChangeLog();
    // Builds every button of the ribbon's command table; the groups then place them.
    void CriaBotoes();
    void Habilita(QWidget* AItem, bool AEnabled);
    template <class TAcao> void Executa(TAcao&& AAcao);
    struct TComandoRibbon;
    static const TComandoRibbon ComandosRibbon[];

    void LeConfiguracaoUsuario();
    void GravaConfiguracaoUsuario();
    void CarregaProjetos();
    void CarregaVersoes(const QString& AIdProjeto);
    void CarregaReferencias();
    // The selectors' values: every command acts on what the selectors show.
    QString ProjetoSelecionado() const;
    QString VersaoSelecionada() const;
    // Reloads the projects and shows AProjeto with its versions and AVersao among them (the
    // newest when AVersao is not listed): after a dialog, the row it created or edited.
    void MostraSelecao(const QString& AProjeto, const QString& AVersao = {});
    // Asks for the output folder (remembered) and runs the generators into it, with the
    // progress in the status bar; then reports what was written and opens the folder.
    void Gera(const QString& AIdProjeto, const QString& AIdVersao, bool AScript, bool AChangeLog);
    // Runs ATarefa off the window's thread with the busy cursor and its progress in the status
    // bar; then AConcluido, or the status bar says the generation into APasta was interrupted
    // and the error is shown.
    void Trabalha(TTrabalho::TTarefa ATarefa, std::function<void()> AConcluido, const QString& APasta);
    // True, said in the status bar, while a generation runs: no other starts meanwhile.
    bool GeracaoEmAndamento();
    // Brings the window forward; the other windows keep their state.
    void AtivaArtefato(TFArtefatos* AArtefato);
    void MontaMenuJanelas(QMenu* AMenu);

    // The others' changes reach the open windows and the selectors; the status bar follows
    // the connection.
    void AlteracoesDeOutros(const QList<TAlteracao>& AAlteracoes);
    void RecarregaSeletores();
    void ConexaoMudou(bool AConectado);
    QString TextoConectado() const;

    void OnFormChange();
    void comboProjetoChange();
    void comboVersoesChange();
    void comboScript_TipoSChange();
    void comboScript_BlocoChange();
    void btnVisualizarArtefatosClick();
    void btnEditProjetoClick();
    void btnNovoProjetoClick();
    void btnEditVersaoClick();
    void btnNovaVersaoClick();
    void btnVersaoExportClick();
    void btnApagaecriaClick();
    void btnGeraRevisoesClick();
    void btnLocalizarClick();
    void btnGerarScriptChlClick();
    // Checks the version of the selectors in the window "Verificar Versão".
    void btnVerificaVersaoClick();
    // Opens (or brings forward) the artifacts window of the version on the script or entry
    // of a finding.
    void AbreAchado(const QString& AIdProjeto, const QString& AIdVersao, const TAchado& AAchado);
    void btnScript_IncluirClick();
    void btnScript_Incluir_loadClick();
    // Adds the script typed in the ribbon, or asks for files when there is none (an empty
    // statement text becomes the placeholder when AAceitaVazio).
    void IncluiScriptDigitado(bool AAceitaVazio);
    void IncluiArquivo(const QString& AFileName, QString& AErros);
    void tbScriptsCaptionButtons0Click();
    void btnCL_IncluirClick();
    void btnScript_OrdemDepoisClick();
    void btnScript_OrdemAntesClick();
    void btnScript_ExcluirClick();
    void btnCL_OrdemDepoisClick();
    void btnCL_OrdemAntesClick();
    void btnCL_ExcluirClick();
    void btnScripts_GerarSClick();
    void btnCL_GeraCLClick();
    void btnViewChangeSetClick();
    void btnScripts_GerarLiquibaseClick();
    void btnSairClick();

    TCatalogueSession FOSScript;
    QString FDatabaseName;
    QString FChaveDatabaseName;
    QString FUltimaPasta;
    QList<TFArtefatos*> FListArtefatos;
    QPointer<TFArtefatos> FFormAtivo;
    bool FDestruindo = false;
    std::unique_ptr<TVigiaAlteracoes> FVigia;
    // Lists of the selectors to read again once no question is open.
    bool FRecarregaProjetos = false;
    bool FRecarregaVersoes = false;
    QTimer* FRecargaSeletores = nullptr;
    TTrabalho* FTrabalho = nullptr;

    QMdiArea* FMdiArea = nullptr;
    QTabWidget* FRibbon = nullptr;
    QLabel* FPainelConexao = nullptr;
    QLabel* FPainelMensagem = nullptr;
    TPainelTeclado* FPainelTeclado = nullptr;
    TKeyTips* FKeyTips = nullptr;
    TRibbonCompacto* FRibbonCompacto = nullptr;
    QList<QWidget*> FItensEditavel;
    QList<QWidget*> FItensJanela;

    TLookupCombo* comboProjeto = nullptr;
    TLookupCombo* comboVersoes = nullptr;
    TLookupCombo* comboScript_Bloco = nullptr;
    TLookupCombo* comboScript_TipoS = nullptr;
    TLookupCombo* comboCL_Tipo = nullptr;
    QSpinBox* editScript_Atend = nullptr;
    QSpinBox* editScript_Tarefa = nullptr;
    QPlainTextEdit* editScript_Script = nullptr;
    QPlainTextEdit* editCL_Comentarios = nullptr;
    QLineEdit* txtSQL = nullptr;
    QButtonGroup* rbOpcoes = nullptr;
    QToolButton* btnEditProjeto = nullptr;
    QToolButton* btnNovoProjeto = nullptr;
    QToolButton* btnEditVersao = nullptr;
    QToolButton* btnNovaVersao = nullptr;
    QToolButton* btnGerarScriptChl = nullptr;
    QToolButton* btnVerificaVersao = nullptr;
    QToolButton* btnVisualizarArtefatos = nullptr;
    QToolButton* btnVersaoExport = nullptr;
    QToolButton* btnApagaecria = nullptr;
    QToolButton* btnScript_Incluir = nullptr;
    QToolButton* btnScript_Incluir_load = nullptr;
    QToolButton* btnViewChangeSet = nullptr;
    QToolButton* btnIncluirLog = nullptr;
    QToolButton* btnCL_Incluir = nullptr;
    QToolButton* btnScript_OrdemDepois = nullptr;
    QToolButton* btnScript_OrdemAntes = nullptr;
    QToolButton* btnScript_Excluir = nullptr;
    QToolButton* btnScripts_GerarS = nullptr;
    QToolButton* btnScripts_GerarLiquibase = nullptr;
    QToolButton* btnGeraRevisoes = nullptr;
    QToolButton* btnLocalizar = nullptr;
    QToolButton* btnCL_OrdemDepois = nullptr;
    QToolButton* btnCL_OrdemAntes = nullptr;
    QToolButton* btnCL_Excluir = nullptr;
    QToolButton* btnCL_GeraCL = nullptr;
    QToolButton* btnApagaNovoInicioFim = nullptr;
    QToolButton* btnCriaNovoInicioFim = nullptr;
    QToolButton* tbScriptsCaptionButton = nullptr;
    QToolButton* btnSair = nullptr;
    QToolButton* btnJanelas = nullptr;
};
